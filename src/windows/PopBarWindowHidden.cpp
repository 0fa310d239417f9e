/*
 * Keeps the bar's hidden flag and a cached copy of the showOnSelection setting: writes go to the
 * store, and the store's change callback refreshes the copy and emits the signal.
 */
#include "windows/PopBarWindowHidden.h"

#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

PopBarWindowHidden::PopBarWindowHidden(SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_showOnSelection(settings.get(Keys::showOnSelection))
{
    m_settings.observe<bool>(Keys::showOnSelection, this, [this](bool show) {
        m_showOnSelection = show;
        emit showOnSelectionChanged(show);
    });
}

void PopBarWindowHidden::setShowOnSelection(bool show)
{
    m_settings.set(Keys::showOnSelection, show);
}

void PopBarWindowHidden::setIsHidden(bool hidden)
{
    // Setting the same value again emits nothing.
    if (m_isHidden == hidden)
        return;
    m_isHidden = hidden;
    emit isHiddenChanged(hidden);
}
