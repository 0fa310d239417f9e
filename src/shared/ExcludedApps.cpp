/*
 * Reads and writes the excluded-applications list, held in the settings store as a JSON array of
 * texts.
 */
#include "shared/ExcludedApps.h"

#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QJsonArray>

namespace ExcludedApps {

QStringList read(const SettingsStore& settings)
{
    const QJsonValue stored = settings.value(PlainSettings::ExcludedApps);
    if (!stored.isArray())
        return {};
    QStringList list;
    for (const QJsonValue& item : stored.toArray()) {
        // A single non-text entry discards the whole list, not just that entry.
        if (!item.isString())
            return {};
        list.append(item.toString());
    }
    return list;
}

void write(SettingsStore& settings, const QStringList& list)
{
    settings.setStringList(PlainSettings::ExcludedApps, list);
}

} // namespace ExcludedApps
