#pragma once

#include "platform/EventTime.h"
#include "platform/KeyboardVocabulary.h"

#include <cstdint>

// One mouse or keyboard event seen anywhere on the desktop, in the vocabulary of KeyboardVocabulary.h.
struct GlobalEvent {
    uint64_t type = 0;                // an EventType value
    uint16_t keyCode = KeyCode::None; // key-down events only
    uint64_t modifierFlags = 0;       // ModifierFlag bits held when the event happened
    EventTime time = 0;               // when it happened

    bool operator==(const GlobalEvent&) const = default;
};
