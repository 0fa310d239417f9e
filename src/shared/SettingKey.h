#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// A typed setting: its stored name and default. Its stored form comes from SettingBridge<T>.
template <typename T>
struct SettingKey {
    QString name;
    T defaultValue;
};

// Converts a value to and from its stored JSON form; deserialize gives nothing for a value of the
// wrong kind.
template <typename T>
struct SettingBridge;

template <>
struct SettingBridge<QString> {
    static QJsonValue serialize(const QString& value) { return value; }
    static std::optional<QString> deserialize(const QJsonValue& stored)
    {
        if (!stored.isString())
            return std::nullopt;
        return stored.toString();
    }
};

template <>
struct SettingBridge<bool> {
    static QJsonValue serialize(bool value) { return value; }
    static std::optional<bool> deserialize(const QJsonValue& stored)
    {
        if (!stored.isBool())
            return std::nullopt;
        return stored.toBool();
    }
};

template <>
struct SettingBridge<double> {
    static QJsonValue serialize(double value) { return value; }
    static std::optional<double> deserialize(const QJsonValue& stored)
    {
        if (!stored.isDouble())
            return std::nullopt;
        return stored.toDouble();
    }
};
