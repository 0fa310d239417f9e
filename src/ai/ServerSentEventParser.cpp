#include "ai/ServerSentEventParser.h"

void ServerSentEventParser::feed(QByteArrayView bytes, const DataHandler& onData)
{
    const char* next = bytes.data();
    const char* const end = next + bytes.size();
    if (m_afterCarriageReturn && next != end && *next == '\n')
        ++next;
    m_afterCarriageReturn = false;

    while (next != end) {
        const char* lineEnd = next;
        while (lineEnd != end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        if (lineEnd == end) {
            m_partialLine.append(next, end - next);
            return;
        }
        if (m_partialLine.isEmpty()) {
            takeLine(QByteArrayView(next, lineEnd - next), onData);
        } else {
            m_partialLine.append(next, lineEnd - next);
            takeLine(m_partialLine, onData);
            m_partialLine.resize(0);
        }
        next = lineEnd + 1;
        if (*lineEnd == '\r') {
            if (next == end)
                m_afterCarriageReturn = true;
            else if (*next == '\n')
                ++next;
        }
    }
}

void ServerSentEventParser::finish(const DataHandler& onData)
{
    if (!m_partialLine.isEmpty()) {
        takeLine(m_partialLine, onData);
        m_partialLine.clear();
    }
    dispatch(onData);
    m_afterCarriageReturn = false;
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
    if (field != "data")
        return;
    QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1);
    if (value.startsWith(' '))
        value = value.sliced(1);
    if (m_hasData)
        m_data.append('\n');
    m_data.append(value);
    m_hasData = true;
}

void ServerSentEventParser::dispatch(const DataHandler& onData)
{
    if (!m_hasData)
        return;
    m_hasData = false;
    onData(m_data);
    m_data.resize(0); // keeps its capacity for the next event
}
