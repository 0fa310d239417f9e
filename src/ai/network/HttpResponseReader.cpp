/*
 * Reads an HTTP/1.x answer from bytes that arrive in pieces. feed appends to `m_pending`, where
 * `m_at` marks the unread start; readHead takes lines until the empty one, startBody then picks
 * the framing, and readBody or readChunks hand out body bytes. At the end of each feed the
 * consumed bytes are dropped, so a line split across feeds stays pending and is read whole later.
 * Once Complete or Failed, the state stays as it is: feed ignores input, and endOfInput changes
 * nothing.
 */
#include "ai/network/HttpResponseReader.h"

#include <algorithm>

namespace {

// A service's head, or a chunk's size line, is far shorter; more is no answer of one.
constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qsizetype kMaxChunkLine = 4 * 1024;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

QByteArray HttpResponseReader::feed(QByteArrayView bytes)
{
    // Nothing is appended once the answer has ended, so bytes after its end are never read.
    if (m_state == State::Complete || m_state == State::Failed)
        return {};
    m_pending.append(bytes);
    // Head and body are read in the same call, so body bytes arriving with the head's last line
    // come out at once.
    if (m_state == State::Head)
        readHead();
    QByteArray body;
    if (m_state == State::Body)
        body = readBody();
    // `m_at` is relative to `m_pending`, so it returns to 0 once the read bytes are gone.
    m_pending.remove(0, m_at);
    m_at = 0;
    return body;
}

void HttpResponseReader::endOfInput()
{
    // A body framed by a length or by chunks that is still unfinished has lost its data when the
    // connection ends.
    if (m_state == State::Body && m_framing == Framing::ConnectionEnd)
        m_state = State::Complete;
    else if (m_state == State::Head)
        fail(QStringLiteral("The connection closed before an answer came."));
    else if (m_state == State::Body)
        fail(QStringLiteral("The connection closed before the answer was complete."));
}

bool HttpResponseReader::takeLine(QByteArray& line, qsizetype limit)
{
    const qsizetype end = m_pending.indexOf('\n', m_at);
    // The length also counts an unterminated tail. A line that keeps growing without LF fails once
    // it passes the limit, instead of being held until it ends.
    const qsizetype length = (end < 0 ? m_pending.size() : end) - m_at;
    if (length > limit + 1) { // the line's own CR may still be in it
        fail(QStringLiteral("The answer holds a line too long to read."));
        return false;
    }
    if (end < 0)
        return false;
    line = m_pending.mid(m_at, length);
    if (line.endsWith('\r'))
        line.chop(1);
    m_at = end + 1;
    return true;
}

void HttpResponseReader::readHead()
{
    QByteArray line;
    // The limit shrinks as the head grows, so the whole head stays within kMaxHead. Each line
    // counts 2 bytes for its ending, even when only an LF was sent.
    while (m_state == State::Head && takeLine(line, kMaxHead - m_headSize)) {
        m_headSize += line.size() + 2;
        // A status of 0 means the status line has not been read yet.
        if (m_status == 0) {
            readStatusLine(line);
        } else if (!line.isEmpty()) {
            readHeaderLine(line);
        } else if (m_status < 200) { // an interim answer: the real one follows
            // The next line is read as a new status line. The final head gets its own kMaxHead.
            m_status = 0;
            m_headSize = 0;
            m_reason.clear();
            m_headers.clear();
        } else {
            startBody();
        }
    }
}

void HttpResponseReader::readStatusLine(const QByteArray& line)
{
    // "HTTP/1.1 200 OK"; the reason may be empty or missing.
    const bool wellFormed = line.size() >= 12 && line.startsWith("HTTP/1.") && line[8] == ' '
        && isDigits(QByteArrayView(line).sliced(9, 3)) && (line.size() == 12 || line[12] == ' ');
    if (!wellFormed) {
        fail(
            QStringLiteral("The answer is not HTTP/1: it begins with \"%1\".").arg(QString::fromLatin1(line.left(40))));
        return;
    }
    m_status = line.mid(9, 3).toInt();
    m_reason = line.mid(13);
    // Three digits can still be below 100, as in "HTTP/1.1 099".
    if (m_status < 100)
        fail(QStringLiteral("The answer has no valid status: \"%1\".").arg(QString::fromLatin1(line.left(40))));
}

void HttpResponseReader::readHeaderLine(const QByteArray& line)
{
    // A continuation line is appended to the last value, trimmed, after one space.
    if (line.startsWith(' ') || line.startsWith('\t')) { // an old-style continuation of the last value
        if (m_headers.isEmpty())
            fail(QStringLiteral("The answer's head is malformed."));
        else
            m_headers.last().second += ' ' + line.trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(colon);
    // A `colon` of -1 (no colon) or 0 (empty name) fails here.
    if (colon <= 0 || name.contains(' ') || name.contains('\t')) {
        fail(QStringLiteral("The answer's head is malformed."));
        return;
    }
    m_headers.append({name, line.mid(colon + 1).trimmed()});
}

void HttpResponseReader::startBody()
{
    m_headRead = true;
    m_state = State::Body;
    // A 204 or 304 answer has no body, whatever its headers say.
    if (m_status == 204 || m_status == 304) {
        m_state = State::Complete;
        return;
    }
    QList<QByteArray> codings;
    QList<QByteArray> lengths;
    // Every occurrence of each field counts, split at commas. "Transfer-Encoding: gzip" followed
    // by "Transfer-Encoding: chunked" gives [gzip, chunked].
    for (const auto& [name, value] : std::as_const(m_headers)) {
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            codings += value.split(',');
        else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            lengths += value.split(',');
    }
    if (!codings.isEmpty()) {
        // Chunks frame the body only as its last coding; a length alongside them means nothing.
        m_framing = codings.last().trimmed().compare("chunked", Qt::CaseInsensitive) == 0 ? Framing::Chunked
                                                                                          : Framing::ConnectionEnd;
        return;
    }
    if (lengths.isEmpty())
        return; // framed by the connection's end
    const QByteArray length = lengths.first().trimmed();
    // At most 18 digits keeps the number within qint64. Repeats must match: "5, 5" is accepted,
    // while "5, 6" fails.
    bool agreed = isDigits(length) && length.size() <= 18;
    for (const QByteArray& other : std::as_const(lengths))
        agreed = agreed && other.trimmed() == length;
    if (!agreed) {
        fail(QStringLiteral("The answer's length is not one number."));
        return;
    }
    m_framing = Framing::Length;
    m_remaining = length.toLongLong();
    // An empty body completes the answer before any body byte arrives.
    if (m_remaining == 0)
        m_state = State::Complete;
}

QByteArray HttpResponseReader::readBody()
{
    if (m_framing == Framing::Chunked)
        return readChunks();
    qsizetype available = m_pending.size() - m_at;
    // A length caps the bytes taken, so bytes after the body stay unread.
    if (m_framing == Framing::Length)
        available = std::min<qint64>(available, m_remaining);
    const QByteArray body = m_pending.mid(m_at, available);
    m_at += available;
    if (m_framing == Framing::Length) {
        m_remaining -= available;
        if (m_remaining == 0)
            m_state = State::Complete;
    }
    return body;
}

QByteArray HttpResponseReader::readChunks()
{
    QByteArray body;
    QByteArray line;
    while (m_state == State::Body) {
        switch (m_chunkPart) {
        case ChunkPart::Size: {
            if (!takeLine(line, kMaxChunkLine))
                return body;
            const QByteArray size = line.split(';').first().trimmed(); // extensions are ignored
            // At most 15 hex digits is 60 bits, which fits qint64.
            if (size.isEmpty() || size.size() > 15 || !std::all_of(size.begin(), size.end(), isHexDigit)) {
                fail(QStringLiteral("The answer's chunks are malformed."));
                return body;
            }
            m_remaining = size.toLongLong(nullptr, 16);
            // A zero-size chunk is the last, and trailer fields follow it.
            m_chunkPart = m_remaining == 0 ? ChunkPart::Trailer : ChunkPart::Data;
            break;
        }
        case ChunkPart::Data: {
            const qsizetype available = std::min<qint64>(m_pending.size() - m_at, m_remaining);
            // The chunk's data has not arrived yet, so the loop waits for the next feed.
            if (available == 0)
                return body;
            body.append(QByteArrayView(m_pending).sliced(m_at, available));
            m_at += available;
            m_remaining -= available;
            if (m_remaining == 0)
                m_chunkPart = ChunkPart::DataEnd;
            break;
        }
        case ChunkPart::DataEnd:
            // A limit of 0 still admits a lone CR, so only an empty line or CRLF ends the data.
            if (!takeLine(line, 0))
                return body;
            if (!line.isEmpty())
                fail(QStringLiteral("The answer's chunks are malformed."));
            m_chunkPart = ChunkPart::Size;
            break;
        case ChunkPart::Trailer:
            // Trailer fields are read and discarded until the empty line that ends the answer.
            if (!takeLine(line, kMaxHead))
                return body;
            if (line.isEmpty())
                m_state = State::Complete;
            break;
        }
    }
    return body;
}

void HttpResponseReader::fail(const QString& error)
{
    // Every loop here checks the state, so Failed stops the reading at once.
    m_state = State::Failed;
    m_error = error;
}
