#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

// Reads one HTTP/1.x answer as its bytes arrive, split anywhere: the status line and header fields,
// then the body, framed by chunks, by its length, or else by the end of the connection. Interim
// answers (1xx) are skipped. A head or chunk line too long to be a service's is refused rather than
// held.
class HttpResponseReader {
public:
    enum class State { Head, Body, Complete, Failed };
    using Header = QPair<QByteArray, QByteArray>;

    // Reads `bytes` and returns the body bytes they carried, without chunk framing. Bytes after the
    // end of the answer are ignored.
    QByteArray feed(QByteArrayView bytes);
    // The connection has ended: a body that runs to the connection's end is then complete, and any
    // other answer still unfinished has failed.
    void endOfInput();

    State state() const { return m_state; }
    bool hasHead() const { return m_headRead; }
    int status() const { return m_status; }
    const QByteArray& reason() const { return m_reason; }
    // Header names as sent; values without the spaces around them.
    const QList<Header>& headers() const { return m_headers; }
    // Why the answer could not be read.
    const QString& error() const { return m_error; }

private:
    enum class Framing { Length, Chunked, ConnectionEnd };
    enum class ChunkPart { Size, Data, DataEnd, Trailer };

    // Takes one line ending in LF (or CRLF) from `m_pending`, without its ending; none while it is
    // incomplete. A line longer than `limit` fails the answer.
    bool takeLine(QByteArray& line, qsizetype limit);
    void readHead();
    void readStatusLine(const QByteArray& line);
    void readHeaderLine(const QByteArray& line);
    void startBody();
    QByteArray readBody();
    QByteArray readChunks();
    void fail(const QString& error);

    State m_state = State::Head;
    QByteArray m_pending; // bytes received and not yet dropped
    qsizetype m_at = 0;   // where the unread part of `m_pending` begins
    bool m_headRead = false;
    qsizetype m_headSize = 0;
    int m_status = 0;
    QByteArray m_reason;
    QList<Header> m_headers;
    Framing m_framing = Framing::ConnectionEnd;
    ChunkPart m_chunkPart = ChunkPart::Size;
    qint64 m_remaining = 0; // of the body (Length) or of the chunk (Chunked)
    QString m_error;
};
