#pragma once

// What the window manager needs of the application delegate: the start of the selection services
// once onboarding has ended.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void checkAccessibilityAndStartMonitoring() = 0;
};
