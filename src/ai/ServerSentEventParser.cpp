/*
 * Turns a byte stream into event data. feed strips an optional opening byte-order mark, and
 * feedLines cuts lines across reads, keeping an unfinished tail in m_partialLine. takeLine
 * collects "data" values into m_data, and dispatch hands them over at a blank line. stop releases
 * every buffer and sets m_stopped, which each later feed checks first.
 */
#include "ai/ServerSentEventParser.h"

#include <utility>

void ServerSentEventParser::feed(QByteArrayView bytes, const DataHandler& onData)
{
    if (m_stopped)
        return;
    if (!m_atStreamStart) {
        feedLines(bytes, onData);
        return;
    }
    // A byte-order mark may open the stream, possibly split across reads; it is no part of a line.
    static constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    m_streamHead.append(bytes);
    // While fewer bytes than the mark are held and they still match its start, nothing can be
    // decided; for example, a one-byte first read that equals the mark's first byte is only kept.
    if (m_streamHead.size() < byteOrderMark.size() && byteOrderMark.startsWith(m_streamHead))
        return;
    m_atStreamStart = false;
    // Moving the head out leaves m_streamHead empty. The bytes past the mark, or all of them when
    // there is no mark, go on as ordinary line data.
    const QByteArray head = std::exchange(m_streamHead, {});
    feedLines(head.startsWith(byteOrderMark) ? QByteArrayView(head).sliced(byteOrderMark.size()) : QByteArrayView(head),
              onData);
}

void ServerSentEventParser::feedLines(QByteArrayView bytes, const DataHandler& onData)
{
    const char* next = bytes.data();
    const char* const end = next + bytes.size();
    if (next == end)
        return; // an empty read says nothing about the line feed a carriage return may still get
    // A CR that ended the last read and an LF that opens this one are a single line break. Read
    // alone, the LF would be an empty line and would dispatch the event early.
    if (m_afterCarriageReturn && *next == '\n')
        ++next;
    m_afterCarriageReturn = false;

    while (next != end && !m_stopped) {
        const char* lineEnd = next;
        while (lineEnd != end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        // Checked before appending, so a held line never grows past longestEvent, even one still
        // open when a read ends.
        if (m_partialLine.size() + (lineEnd - next) > longestEvent) {
            stop();
            return;
        }
        if (lineEnd == end) {
            m_partialLine.append(next, end - next);
            return;
        }
        // A line lying wholly inside this read is passed as a view without copying; only a line
        // continued from earlier reads goes through m_partialLine.
        if (m_partialLine.isEmpty()) {
            takeLine(QByteArrayView(next, lineEnd - next), onData);
        } else {
            m_partialLine.append(next, lineEnd - next);
            takeLine(m_partialLine, onData);
            m_partialLine.resize(0);
        }
        next = lineEnd + 1;
        // A CR as the read's last byte leaves open whether an LF follows, so the flag carries the
        // question to the next read.
        if (*lineEnd == '\r') {
            if (next == end)
                m_afterCarriageReturn = true;
            else if (*next == '\n')
                ++next;
        }
    }
}

void ServerSentEventParser::takeLine(QByteArrayView line, const DataHandler& onData)
{
    if (line.isEmpty()) {
        dispatch(onData);
        return;
    }
    if (line.front() == ':')
        return; // a comment, such as a keep-alive
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView field = colon < 0 ? line : line.first(colon);
    // A line with no colon is a field name with an empty value, so a bare "data" adds an empty
    // line to the event.
    if (field != "data")
        return;
    QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1);
    if (value.startsWith(' '))
        value = value.sliced(1);
    // The line feed that joins this value to earlier ones is counted, so the event's data never
    // exceeds longestEvent.
    if (m_data.size() + (m_hasData ? 1 : 0) + value.size() > longestEvent) {
        stop();
        return;
    }
    if (m_hasData)
        m_data.append('\n');
    m_data.append(value);
    m_hasData = true;
}

void ServerSentEventParser::dispatch(const DataHandler& onData)
{
    // An event made only of comments or other fields has no data and is not handed over.
    if (!m_hasData)
        return;
    m_hasData = false;
    onData(m_data);
    m_data.resize(0); // keeps its capacity for the next event
}

void ServerSentEventParser::stop()
{
    m_stopped = true;
    m_partialLine = QByteArray(); // its room too
    m_data = QByteArray();
    m_hasData = false;
}
