// The global shortcut's part of the window manager.
#include "windows/WindowManager.h"

#include "capture/SelectedTextContext.h"
#include "capture/SelectionGesture.h"
#include "platform/HotKeyBackend.h"
#include "platform/Installed.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "popbar/PopBarMaker.h"
#include "windows/PopBarWindowHidden.h"

void WindowManager::registerHotkey()
{
    const Shortcut shortcut = m_settings.get(Keys::showPopupShortcut);
    std::unique_ptr<HotKey> hotkey = Installed<HotKeyBackend>::get().registerHotKey(shortcut.keyCode, shortcut.modifierFlags);
    // A combination that cannot be registered (the backend said why) leaves the previous one working.
    if (!hotkey)
        return;
    m_hotkey = std::move(hotkey);
    m_hotkey->setKeyDownHandler([this] { onHotkeyDown(); });
}

void WindowManager::onHotkeyDown()
{
    m_popBarWindowHidden.setIsHidden(false);
    SelectedTextContext::capture(SelectionGestureState::shared().selectedTextHint)
        .then(this, [this](const std::optional<SelectedTextContext>& context) {
            if (!context || context->Text.isEmpty())
                return;
            showInPanel(Installed<PopBarMaker>::get().makePopBar(*context), WindowType::Transparent, false);
        });
}
