#pragma once
// The terminal's keys as PC key codes: a pure mapping, tested with tables.

#include <cstdint>
#include <optional>

namespace platform {

enum class TerminalKey {
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  CtrlUp, CtrlDown, CtrlLeft, CtrlRight, CtrlHome, CtrlEnd, CtrlPageUp, CtrlPageDown,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  KeypadHome, KeypadUp, KeypadPageUp, KeypadLeft, KeypadCentre, KeypadRight,
  KeypadEnd, KeypadDown, KeypadPageDown, KeypadEnter,
  Backspace, Enter, BackTab,
};

// PC code of a named key (grey cursor-block keys in the enhanced E0h form).
uint16_t PcKeyCode(TerminalKey key);

// PC code of a typed character (a Unicode code point from the terminal); nothing for a
// character the PC keyboard cannot type. Ctrl-C is not here: it is the Ctrl-Break key.
std::optional<uint16_t> PcKeyCodeForCharacter(char32_t ch);

}  // namespace platform
