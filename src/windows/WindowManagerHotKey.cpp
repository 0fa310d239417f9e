// The global shortcut's part of the window manager.
#include "windows/WindowManager.h"

#include "platform/HotKeyBackend.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "windows/PopBarWindowHidden.h"

void WindowManager::registerHotkey()
{
    const Shortcut shortcut = m_settings.get(Keys::showPopupShortcut);
    std::unique_ptr<HotKey> hotkey = m_hotKeys.registerHotKey(shortcut.keyCode, shortcut.modifierFlags);
    // A combination that cannot be registered (the backend said why) leaves the previous one working.
    if (!hotkey)
        return;
    m_hotkey = std::move(hotkey);
    m_hotkey->setKeyDownHandler([this] { onHotkeyDown(); });
}

void WindowManager::onHotkeyDown()
{
    m_popBarWindowHidden.setIsHidden(false);
    if (m_showPopBarForSelection)
        m_showPopBarForSelection();
}
