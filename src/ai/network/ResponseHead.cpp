/*
 * Status, reason and fields are gathered line by line, and they are reset at each status line so
 * only the last answer's remain. field and bodyEndsWithConnection query what was stored.
 */
#include "ai/network/ResponseHead.h"

bool ResponseHead::read(QByteArrayView line)
{
    if (m_complete)
        return true;
    // Line ends count too, and the count restarts after an interim answer, so each answer's head
    // gets its own kMaxSize.
    m_size += line.size();
    if (m_size > kMaxSize)
        return false;
    const QByteArray text = line.trimmed().toByteArray();
    if (text.startsWith("HTTP/")) {
        // "HTTP/1.1 200 OK": a new answer begins, after an interim one.
        const QList<QByteArray> parts = text.split(' ');
        m_status = parts.value(1).toInt();
        // Skips the version, code and two spaces: "HTTP/1.1 200 OK" gives 8+3+2=13, leaving "OK".
        // The min keeps a reasonless line in range.
        m_reason = text.sliced(std::min(text.size(), parts.value(0).size() + parts.value(1).size() + 2));
        m_fields.clear();
    } else if (text.isEmpty()) {
        if (m_status >= 200)
            m_complete = true;
        else
            m_size = 0; // an interim answer's: the real one follows
    } else if (const qsizetype colon = text.indexOf(':'); colon > 0) {
        m_fields.append({text.first(colon).trimmed(), text.sliced(colon + 1).trimmed()});
    }
    return true;
}

QByteArray ResponseHead::field(QByteArrayView name) const
{
    QByteArray value;
    for (const auto& [fieldName, fieldValue] : m_fields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            value = value.isEmpty() ? fieldValue : value + ", " + fieldValue;
    }
    return value;
}

bool ResponseHead::bodyEndsWithConnection() const
{
    return field("Content-Length").isEmpty() && !field("Transfer-Encoding").toLower().contains("chunked");
}
