// Any settings file, however broken, gives a store whose typed readings hold; what the store writes
// back another store reads the same, and a file it cannot read it leaves byte for byte as it was.
#include "FuzzCheck.h"

#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

// Stores each typed reading in its serialized form under the key's name, so two stores can be
// compared as plain JSON objects.
template <typename T>
void read(QJsonObject& readings, const SettingsStore& store, const SettingKey<T>& key)
{
    readings.insert(key.name, SettingBridge<T>::serialize(store.get(key)));
}

// Covers the typed keys listed here, three string-list settings and the window position, which is
// read as a raw value.
QJsonObject readAll(const SettingsStore& store)
{
    QJsonObject readings;
    read(readings, store, Keys::SearchURL);
    read(readings, store, Keys::showOnSelection);
    read(readings, store, Keys::showPopupShortcut);
    read(readings, store, Keys::hasCompletedOnboarding);
    read(readings, store, Keys::launchAtLogin);
    read(readings, store, Keys::OpenAIAPIKey);
    read(readings, store, Keys::OpenAIAPIHost);
    read(readings, store, Keys::OpenAITranslationModel);
    read(readings, store, Keys::OpenAIVoice);
    read(readings, store, Keys::OpenAITTSSpeed);
    for (const QString& name : {PlainSettings::ExcludedApps, PlainSettings::pinnedActions, PlainSettings::actionOrder})
        readings.insert(name, QJsonArray::fromStringList(store.stringList(name)));
    readings.insert(PlainSettings::ChatWindowPosition, store.value(PlainSettings::ChatWindowPosition));
    return readings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.json"));
    QFile file(path);
    // The fuzz bytes become the settings file as they are; the results of open and write are not
    // checked.
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    SettingsStore store(path);
    // Flipping the value ensures it differs from what was read.
    store.set(Keys::showOnSelection, !store.get(Keys::showOnSelection)); // written back whole
    SettingsStore again(path);
    // A clean read requires the reopened store to give the same readings. A failed read requires
    // the same failure message from the second store and the original bytes still in the file.
    if (store.readFailure().isEmpty()) {
        FUZZ_CHECK(readAll(again) == readAll(store));
    } else {
        FUZZ_CHECK(again.readFailure() == store.readFailure());
        // The file was closed after writing, so it is opened again to read it back.
        file.open(QIODevice::ReadOnly);
        FUZZ_CHECK(file.readAll() == QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    }
    return 0;
}
