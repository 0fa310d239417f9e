#pragma once

#include <QStringList>

class SettingsStore;

// The plain setting "ExcludedApps": the application identities in which selections are ignored.
namespace ExcludedApps {

// The stored list when it is a list made entirely of texts; anything else reads as the empty list
// (and stays stored as it is until the list is written).
QStringList read(const SettingsStore& settings);

// Stores the whole list at once.
void write(SettingsStore& settings, const QStringList& list);

} // namespace ExcludedApps
