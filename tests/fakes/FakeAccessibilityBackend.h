#pragma once

#include "platform/AccessibilityBackend.h"

#include <functional>

// Answers what the test sets; counts the prompts.
class FakeAccessibilityBackend final : public AccessibilityBackend {
public:
    bool isProcessTrusted() override { return trusted; }
    void promptForTrust() override { ++prompts; }
    std::optional<AccessibleElement> focusedElement() override
    {
        if (onProbe)
            onProbe();
        return focused;
    }
    PointerLook elementUnderPointer() override
    {
        if (onProbe)
            onProbe();
        return {underPointer, underPointerLate};
    }

    bool trusted = true;
    int prompts = 0;
    std::optional<AccessibleElement> focused;
    std::optional<AccessibleElement> underPointer;
    bool underPointerLate = false; // the bus answered after the probe's limit
    std::function<void()> onProbe; // runs in each probe, on the caller's thread
};
