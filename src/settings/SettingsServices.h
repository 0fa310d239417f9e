#pragma once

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
};
