#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Reads a server-sent event stream as bytes arrive and hands over the data of each event. Lines may
// end in CRLF, LF or CR and may be split anywhere across reads, inside a UTF-8 character included:
// nothing is decoded here. Comment lines and fields other than "data" are ignored; the lines of a
// multi-line data field are joined with a line feed. A byte-order mark opening the stream is dropped.
// An event is handed over when its closing blank line arrives: one the stream ends inside is never
// dispatched, so a cut inside an event's JSON is no event at all.
// A line, or an event's data, longer than longestEvent bytes stops the parser there: what it held is
// released, and it reads nothing more, so a stream that never ends a line takes no more memory than that.
// The data handler must not destroy the parser.
class ServerSentEventParser {
public:
    using DataHandler = std::function<void(const QByteArray& data)>;

    // Far above any real event: a chunk of an answer is some hundred bytes.
    static constexpr qsizetype longestEvent = 1024 * 1024;

    void feed(QByteArrayView bytes, const DataHandler& onData);
    // A line or an event ran past longestEvent: the events before it were handed over, nothing after.
    bool isStopped() const { return m_stopped; }

private:
    void feedLines(QByteArrayView bytes, const DataHandler& onData);
    void takeLine(QByteArrayView line, const DataHandler& onData);
    void dispatch(const DataHandler& onData);
    void stop();

    bool m_atStreamStart = true;
    QByteArray m_streamHead; // the first bytes, while they may still be a byte-order mark
    QByteArray m_partialLine;
    QByteArray m_data;
    bool m_hasData = false;
    bool m_afterCarriageReturn = false; // a CR ended the last read: a leading LF belongs to it
    bool m_stopped = false;
};
