// A separate process for the restart test. "pin FILE ID…" leaves exactly the given identifiers pinned;
// "read FILE" prints, as one JSON object, the lists a fresh ActionPreferences loads.
#include "actions/ActionPreferences.h"
#include "fakes/FakePreferredLanguages.h"
#include "shared/SettingsStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    SettingsStore store(QString::fromLocal8Bit(argv[2]));
    const FakePreferredLanguages languages({QStringLiteral("fr-FR")});
    ActionPreferences preferences(store, languages);
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == QLatin1String("pin")) {
        for (const QString& pinned : preferences.pinnedActions())
            preferences.togglePin(pinned);
        for (int i = 3; i < argc; ++i)
            preferences.togglePin(QString::fromUtf8(argv[i]));
        return 0;
    }
    QJsonObject out;
    out.insert(QStringLiteral("pinnedActions"), QJsonArray::fromStringList(preferences.pinnedActions()));
    out.insert(QStringLiteral("orderedActions"), QJsonArray::fromStringList(preferences.orderedActions()));
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
