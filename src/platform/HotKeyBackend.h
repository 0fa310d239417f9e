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

// Registers global hot keys from a key code and modifier flags (KeyboardVocabulary.h).
class HotKeyBackend {
public:
    virtual ~HotKeyBackend() = default;

    // Registers the combination at once. None, after one log line, when the key code is unknown or
    // the combination cannot be taken (another program holds it). Registering a combination that a
    // living HotKey already holds succeeds; the keys then stay registered until both are released.
    virtual std::unique_ptr<HotKey> registerHotKey(uint16_t keyCode, uint64_t modifierFlags) = 0;
};
