#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

// The head of an HTTP/1.x answer, read line by line as libcurl hands the lines over: the final
// answer's status, reason and header fields, interim answers (1xx) skipped. A head larger than a
// service's is refused rather than held.
class ResponseHead {
public:
    static constexpr qsizetype kMaxSize = 64 * 1024;

    // Takes one line, its line end included; false once the head has gone over kMaxSize. Lines
    // after the head (a chunked body's trailer) are ignored.
    bool read(QByteArrayView line);

    bool isComplete() const { return m_complete; }
    int status() const { return m_status; }
    const QByteArray& reason() const { return m_reason; }
    // The value of the field `name` (any case), the values of a repeated field joined by ", ".
    QByteArray field(QByteArrayView name) const;
    // Neither a length nor chunks frame the body: it runs to the connection's end.
    bool bodyEndsWithConnection() const;

private:
    int m_status = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_fields;
    qsizetype m_size = 0;
    bool m_complete = false;
};
