#pragma once

#include "actions/PerformAction.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// A settings file in a temporary home, optionally written with a starting content before the store
// reads it.
struct SettingsFixture {
    TempHome home;
    QString file = home.path(QStringLiteral("settings.json"));

    void write(const QByteArray& json) const
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(json);
    }

    QJsonObject stored() const
    {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(in.readAll()).object();
    }
};

inline PerformAction describedAction(const QString& title, const QString& identifier)
{
    return PerformAction(
        GenericAction{title, QStringLiteral("symbol:star"), QString(), identifier, false, std::nullopt, std::nullopt},
        nullptr);
}
