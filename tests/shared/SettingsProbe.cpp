// A separate process for the restart test: "write FILE" stores typed values, "read FILE" prints what a
// fresh store reads back, as one JSON object. "write-long FILE" stores a long host. "change FILE"
// makes two changes: it flips one switch, then sets the voice to "fable"; "lock-and-change FILE"
// first makes the file unreadable (mode 0200), "hide-and-change FILE" its folder unsearchable (0600).
// "change-unlock-change FILE" flips the switch, makes the file readable (0600) and sets the voice to
// "echo". Every mode prints "write failed: " and the reason each time the store reports that it
// could not write.
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    SettingsStore store(QString::fromLocal8Bit(argv[2]));
    const QString mode = QString::fromLocal8Bit(argv[1]);
    QObject::connect(&store, &SettingsStore::writeFailed, [](const QString& reason) {
        std::fputs(("write failed: " + reason.toUtf8() + '\n').constData(), stdout);
    });
    if (mode == QLatin1String("write-long")) {
        store.set(Keys::OpenAIAPIHost, QString(4'000, QLatin1Char('h')));
        QCoreApplication::processEvents();
        return store.get(Keys::OpenAIAPIHost).size() == 4'000 ? 0 : 1; // the change is still held
    }
    const auto allow = [&store](QFileDevice::Permissions permissions) {
        return QFile::setPermissions(store.filePath(), permissions);
    };
    if (mode == QLatin1String("change") || mode == QLatin1String("lock-and-change")
        || mode == QLatin1String("hide-and-change") || mode == QLatin1String("change-unlock-change")) {
        if (mode == QLatin1String("lock-and-change") && !allow(QFileDevice::WriteOwner))
            return 1;
        if (mode == QLatin1String("hide-and-change")
            && !QFile::setPermissions(QFileInfo(store.filePath()).absolutePath(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return 1;
        store.set(Keys::showOnSelection, !store.get(Keys::showOnSelection));
        if (mode == QLatin1String("change-unlock-change")) {
            if (!allow(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                return 1;
            store.set(Keys::OpenAIVoice, QStringLiteral("echo"));
        } else {
            store.set(Keys::OpenAIVoice, QStringLiteral("fable"));
        }
        QCoreApplication::processEvents();
        return 0;
    }
    if (mode == QLatin1String("write")) {
        store.setStringList(PlainSettings::pinnedActions, {QStringLiteral("quillmothai.copy")});
        store.setStringList(PlainSettings::actionOrder, {});
        store.set(Keys::showOnSelection, false);
        store.set(Keys::OpenAITTSSpeed, 1.5);
        Shortcut shortcut;
        shortcut.keyCode = 8;
        shortcut.modifierFlags = 0x100000 | 0x20000;
        shortcut.characters = QStringLiteral("c");
        store.set(Keys::showPopupShortcut, shortcut);
        return 0;
    }
    QJsonObject out;
    out.insert(QStringLiteral("pinnedActions"),
               QJsonArray::fromStringList(store.stringList(PlainSettings::pinnedActions)));
    out.insert(QStringLiteral("pinnedIsArray"), store.value(PlainSettings::pinnedActions).isArray());
    out.insert(QStringLiteral("actionOrderIsArray"), store.value(PlainSettings::actionOrder).isArray());
    out.insert(QStringLiteral("actionOrderSize"), store.stringList(PlainSettings::actionOrder).size());
    out.insert(QStringLiteral("showOnSelection"), store.get(Keys::showOnSelection));
    out.insert(QStringLiteral("speed"), store.get(Keys::OpenAITTSSpeed));
    out.insert(QStringLiteral("shortcut"), *ShortcutBridge::serialize(store.get(Keys::showPopupShortcut)));
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
