#include "actions/JsonEncoding.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace JsonEncoding {

QByteArray text(const QJsonValue& value)
{
    // A document holds only arrays and objects: write the value as the one element of an array.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.sliced(1, wrapped.size() - 2);
}

QByteArray array(const QList<QByteArray>& elements)
{
    return '[' + elements.join(',') + ']';
}

ObjectWriter& ObjectWriter::add(const QString& key, const QJsonValue& value)
{
    return addRaw(key, text(value));
}

ObjectWriter& ObjectWriter::addRaw(const QString& key, const QByteArray& json)
{
    m_members.append(text(key) + ':' + json);
    return *this;
}

QByteArray ObjectWriter::finish() const
{
    return '{' + m_members.join(',') + '}';
}

} // namespace JsonEncoding
