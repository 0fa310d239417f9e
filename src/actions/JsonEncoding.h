#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

// Writes JSON whose object members keep the order they are added in: QJsonObject sorts its keys,
// while a record's JSON form lists its members in field order.
namespace JsonEncoding {

// The compact JSON text of one value.
QByteArray text(const QJsonValue& value);

// A JSON array of elements that are already JSON text.
QByteArray array(const QList<QByteArray>& elements);

// A JSON object written member by member.
class ObjectWriter {
public:
    ObjectWriter& add(const QString& key, const QJsonValue& value);
    // `json` is already JSON text (a nested ordered object or array).
    ObjectWriter& addRaw(const QString& key, const QByteArray& json);
    QByteArray finish() const;

private:
    QList<QByteArray> m_members;
};

} // namespace JsonEncoding
