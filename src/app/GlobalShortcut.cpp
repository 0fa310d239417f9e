#include "app/GlobalShortcut.h"

#include "platform/GlobalEvent.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QTimer>

GlobalShortcut::GlobalShortcut(SettingsStore& settings, HotKeyBackend& hotKeys, std::function<void()> onHotkeyDown,
                               QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_hotKeys(hotKeys)
    , m_onHotkeyDown(std::move(onHotkeyDown))
{
    followShortcutSetting();
}

GlobalShortcut::~GlobalShortcut() = default;

void GlobalShortcut::registerHotkey()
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
    m_hotkey->setKeyDownHandler([this] { m_onHotkeyDown(); });
}

void GlobalShortcut::followShortcutSetting()
{
    // The settings window, the settings file edited by hand: once the change is stored, the grab follows.
    m_settings.observe<Shortcut>(Keys::showPopupShortcut, this, [this](const Shortcut&) {
        QTimer::singleShot(0, this, [this] { registerHotkey(); });
    });
}

bool GlobalShortcut::isHotkeyEvent(const GlobalEvent& event) const
{
    return m_hotkey && event.type == EventType::KeyDown && event.keyCode == m_hotkeyShortcut.keyCode
        && event.modifierFlags == m_hotkeyShortcut.modifierFlags;
}
