#include "windows/PopBarWindowHidden.h"

#include "platform/Installed.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

PopBarWindowHidden::PopBarWindowHidden(SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    m_settings.observe<bool>(Keys::showOnSelection, this, [this](bool show) { emit showOnSelectionChanged(show); });
}

PopBarWindowHidden& PopBarWindowHidden::shared()
{
    return Installed<PopBarWindowHidden>::get();
}

bool PopBarWindowHidden::showOnSelection() const
{
    return m_settings.get(Keys::showOnSelection);
}

void PopBarWindowHidden::setShowOnSelection(bool show)
{
    m_settings.set(Keys::showOnSelection, show);
}

void PopBarWindowHidden::setIsHidden(bool hidden)
{
    if (m_isHidden == hidden)
        return;
    m_isHidden = hidden;
    emit isHiddenChanged(hidden);
}
