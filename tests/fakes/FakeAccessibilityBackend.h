#pragma once

#include "platform/AccessibilityBackend.h"

// Answers what the test sets; counts the prompts.
class FakeAccessibilityBackend final : public AccessibilityBackend {
public:
    bool isProcessTrusted() override { return trusted; }
    void promptForTrust() override { ++prompts; }
    std::optional<AccessibleElement> focusedElement() override { return focused; }
    std::optional<AccessibleElement> elementUnderPointer() override { return underPointer; }

    bool trusted = true;
    int prompts = 0;
    std::optional<AccessibleElement> focused;
    std::optional<AccessibleElement> underPointer;
};
