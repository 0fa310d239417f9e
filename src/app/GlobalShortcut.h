#pragma once

#include "platform/HotKeyBackend.h"
#include "shared/Shortcut.h"

#include <QObject>

#include <functional>
#include <memory>

struct GlobalEvent;
class SettingsStore;

// The global shortcut of the settings, held as a hot key of the desktop: a press runs what it was
// given (the window manager's `onHotkeyDown`). GUI thread.
class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    GlobalShortcut(SettingsStore& settings, HotKeyBackend& hotKeys, std::function<void()> onHotkeyDown,
                   QObject* parent = nullptr);
    ~GlobalShortcut() override;

    // Registers the shortcut of the settings, replacing the previous one once the new one holds.
    // Done again on the next turn after every change of the setting, wherever it was changed.
    void registerHotkey();
    // The registered hot key; none before the first registration.
    const HotKey* hotkey() const { return m_hotkey.get(); }
    // Whether `event` is a press of the registered shortcut's keys.
    bool isHotkeyEvent(const GlobalEvent& event) const;

signals:
    // The shortcut of the settings could not be registered: another program holds its keys.
    void hotkeyRefused(const Shortcut& shortcut);

private:
    void followShortcutSetting();

    SettingsStore& m_settings;
    HotKeyBackend& m_hotKeys;
    std::function<void()> m_onHotkeyDown;
    std::unique_ptr<HotKey> m_hotkey;
    Shortcut m_hotkeyShortcut;
};
