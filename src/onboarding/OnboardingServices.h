#pragma once

class Accessibility;
class LoginItemService;
class SettingsStore;

// What onboarding works with; the application hands in its own.
struct OnboardingServices {
    SettingsStore& settings;
    LoginItemService& loginItems;
    // The trust test, the same capture relies on, and the accessibility alert.
    Accessibility& accessibility;
};
