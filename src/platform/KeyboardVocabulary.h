#pragma once

#include <cstdint>

// The keyboard vocabulary the rest of the system speaks: macOS virtual key codes and modifier bits.
// The X11 layer translates to and from it (Command <-> Ctrl, Control <-> Super, Option <-> Alt).
namespace ModifierFlag {
constexpr uint64_t Shift = 0x20000;
constexpr uint64_t Control = 0x40000;
constexpr uint64_t Option = 0x80000;
constexpr uint64_t Command = 0x100000;
} // namespace ModifierFlag

namespace KeyCode {
constexpr uint16_t A = 0;
constexpr uint16_t C = 8;
constexpr uint16_t V = 9;
constexpr uint16_t Return = 36;
constexpr uint16_t Space = 49;
constexpr uint16_t Insert = 114; // the Help key of Apple keyboards, where PC keyboards have Insert
constexpr uint16_t LeftArrow = 123;
constexpr uint16_t RightArrow = 124;
constexpr uint16_t DownArrow = 125;
constexpr uint16_t UpArrow = 126;
constexpr uint16_t None = 65535; // a shortcut without a key
} // namespace KeyCode

// The event types of global input, with their mask bits (bit n stands for type n).
namespace EventType {
constexpr uint64_t LeftMouseDown = 1;
constexpr uint64_t LeftMouseUp = 2;
constexpr uint64_t MouseMoved = 5;
constexpr uint64_t LeftMouseDragged = 6;
constexpr uint64_t KeyDown = 10;
constexpr uint64_t ScrollWheel = 22;

constexpr uint64_t maskBit(uint64_t type)
{
    return uint64_t{1} << type;
}
} // namespace EventType
