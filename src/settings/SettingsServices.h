#pragma once

#include <functional>

class Accessibility;
class EventManager;
class LoginItemService;
class PauseModel;
class SettingsStore;

// What the settings window and its pages work with; the application hands in the shared ones.
struct SettingsServices {
    SettingsStore& settings;
    PauseModel& pauseModel;
    EventManager& eventManager;
    LoginItemService& loginItems;
    Accessibility& accessibility;
    // Replaces the global hot key with the stored shortcut.
    std::function<void()> registerHotkey;
};
