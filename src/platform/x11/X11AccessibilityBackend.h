#pragma once

#include "platform/AccessibilityBackend.h"

#include <mutex>

class AtSpiClient;

// Trust: an X11 session whose server offers RECORD (to watch input) and XTEST (to synthesise it).
// The probes ask the accessibility bus, each waiting about 100 ms at most.
class X11AccessibilityBackend final : public AccessibilityBackend {
public:
    explicit X11AccessibilityBackend(AtSpiClient& atSpi);

    bool isProcessTrusted() override;
    void promptForTrust() override;
    std::optional<AccessibleElement> focusedElement() override;
    PointerLook elementUnderPointer() override;

private:
    AtSpiClient& m_atSpi;
    std::once_flag m_trustChecked;
    bool m_trusted = false;
};
