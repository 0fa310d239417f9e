#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// Strict decoding of records from JSON. A decoder takes a JSON value and gives the decoded value, or
// nothing when the value has the wrong type: a number is never read as text, nor text as a Boolean.
namespace JsonDecoding {

inline std::optional<QString> text(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

inline std::optional<bool> boolean(const QJsonValue& value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

template <typename Decoder>
using Decoded = typename std::invoke_result_t<Decoder, const QJsonValue&>::value_type;

// A decoder of a JSON array whose every element `decodeElement` accepts.
template <typename Decoder>
auto listOf(Decoder decodeElement)
{
    return [decodeElement](const QJsonValue& value) -> std::optional<QList<Decoded<Decoder>>> {
        if (!value.isArray())
            return std::nullopt;
        QList<Decoded<Decoder>> list;
        for (const QJsonValue& element : value.toArray()) {
            std::optional<Decoded<Decoder>> decoded = decodeElement(element);
            if (!decoded)
                return std::nullopt;
            list.append(std::move(*decoded));
        }
        return list;
    };
}

// Reads the fields of one JSON object. The first missing required key or wrongly typed value fails
// the whole reading; the caller then makes no record.
class ObjectReader {
public:
    explicit ObjectReader(const QJsonValue& value)
        : m_object(value.toObject())
        , m_ok(value.isObject())
    {
    }

    // The record made from the fields read, or nothing when a reading failed.
    template <typename Record>
    std::optional<Record> finish(Record record) const
    {
        if (!m_ok)
            return std::nullopt;
        return record;
    }

    template <typename Decoder>
    Decoded<Decoder> required(const QString& key, Decoder decode)
    {
        if (m_ok && m_object.contains(key)) {
            if (std::optional<Decoded<Decoder>> decoded = decode(m_object.value(key)))
                return std::move(*decoded);
        }
        m_ok = false;
        return {};
    }

    // A missing key or a null value gives nothing.
    template <typename Decoder>
    std::optional<Decoded<Decoder>> optional(const QString& key, Decoder decode)
    {
        if (!m_ok || m_object.value(key).isNull() || m_object.value(key).isUndefined())
            return std::nullopt;
        return required(key, decode);
    }

    // A missing key gives nothing; a present one, null included, must decode.
    template <typename Decoder>
    std::optional<Decoded<Decoder>> ifPresent(const QString& key, Decoder decode)
    {
        if (!m_ok || !m_object.contains(key))
            return std::nullopt;
        return required(key, decode);
    }

private:
    QJsonObject m_object;
    bool m_ok;
};

} // namespace JsonDecoding
