#pragma once

#include "platform/KeySynthesizer.h"

#include <atomic>
#include <memory>

class X11Connection;
class XTestKeyboard;

// Key events through XTEST on a connection of its own, opened for each insertion on the insertion's
// thread and closed when the insertion ends (finish(), or a window that cannot be activated). Made
// at start-up, it puts back the keycodes a run that ended while typing left remapped.
class X11KeySynthesizer final : public KeySynthesizer {
public:
    X11KeySynthesizer();
    ~X11KeySynthesizer() override;

    bool activateWindow(WindowId window) override;
    bool waitUntilNoKeyIsHeld(std::chrono::milliseconds limit) override;
    void typeCharacter(char32_t character, std::chrono::milliseconds hold) override;
    void pressChord(uint16_t keyCode, uint64_t modifierFlags, std::chrono::milliseconds hold) override;
    void finish() override;
    void stop() override;
    bool stopped() const override { return m_stopped; }

private:
    bool activate(WindowId window);
    X11Connection& connection();
    XTestKeyboard& keyboard();
    bool hasFocus(WindowId window);

    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<XTestKeyboard> m_keyboard;
    std::atomic<bool> m_stopped{false};
};
