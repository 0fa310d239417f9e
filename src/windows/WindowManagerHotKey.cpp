// The global shortcut's part of the window manager.
#include "windows/WindowManager.h"

#include "platform/GlobalEvent.h"
#include "platform/HotKeyBackend.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "windows/PopBarWindowHidden.h"

void WindowManager::registerHotkey()
{
    const Shortcut shortcut = m_settings.get(Keys::showPopupShortcut);
    HotKeyRegistration registration = m_hotKeys.registerHotKey(shortcut.keyCode, shortcut.modifierFlags);
    // A combination that cannot be registered (the backend said why) leaves the previous one working.
    if (!registration.hotKey) {
        if (registration.heldElsewhere)
            emit hotkeyRefused(shortcut);
        return;
    }
    m_hotkey = std::move(registration.hotKey);
    m_hotkeyShortcut = shortcut;
    m_hotkey->setKeyDownHandler([this] { onHotkeyDown(); });
}

bool WindowManager::isHotkeyEvent(const GlobalEvent& event) const
{
    return m_hotkey && event.type == EventType::KeyDown && event.keyCode == m_hotkeyShortcut.keyCode
        && event.modifierFlags == m_hotkeyShortcut.modifierFlags;
}

void WindowManager::onHotkeyDown()
{
    m_popBarWindowHidden.setIsHidden(false);
    if (m_showPopBarForSelection)
        m_showPopBarForSelection();
}
