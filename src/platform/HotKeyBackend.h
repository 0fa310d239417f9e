#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// A system-wide key combination, registered while the object lives.
class HotKey {
public:
    virtual ~HotKey() = default;

    // Called on the GUI thread once per press; holding the keys down does not repeat it.
    virtual void setKeyDownHandler(std::function<void()> handler) = 0;
};

// The outcome of a registration.
struct HotKeyRegistration {
    std::unique_ptr<HotKey> hotKey; // none when the combination could not be registered
    bool heldElsewhere = false;     // because another program holds it
};

// Registers global hot keys from a key code and modifier flags (KeyboardVocabulary.h).
class HotKeyBackend {
public:
    virtual ~HotKeyBackend() = default;

    // Registers the combination at once. No hot key, after one log line, when the key code is
    // unknown or the combination cannot be taken (another program holds it). Registering a
    // combination that a living HotKey already holds succeeds; the keys then stay registered until
    // both are released.
    virtual HotKeyRegistration registerHotKey(uint16_t keyCode, uint64_t modifierFlags) = 0;
};
