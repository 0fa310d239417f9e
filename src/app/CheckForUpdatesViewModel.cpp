/*
 * Mirrors whether the updater can check for updates: seeded from the updater at construction, then
 * re-emitted only when the value really changes.
 */
#include "app/CheckForUpdatesViewModel.h"

#include "platform/Updater.h"

CheckForUpdatesViewModel::CheckForUpdatesViewModel(Updater& updater, QObject* parent)
    : QObject(parent)
    , m_canCheckForUpdates(updater.canCheckForUpdates())
{
    connect(&updater, &Updater::canCheckForUpdatesChanged, this, [this](bool canCheck) {
        if (canCheck == m_canCheckForUpdates)
            return;
        m_canCheckForUpdates = canCheck;
        emit canCheckForUpdatesChanged(canCheck);
    });
}
