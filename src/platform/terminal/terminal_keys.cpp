#include "platform/terminal/terminal_keys.h"

#include "platform/cp437.h"
#include "platform/text/key_codes.h"

namespace platform {

uint16_t PcKeyCode(TerminalKey key) {
  using namespace keys;
  switch (key) {
    case TerminalKey::Up: return Grey(scan::kUp);
    case TerminalKey::Down: return Grey(scan::kDown);
    case TerminalKey::Left: return Grey(scan::kLeft);
    case TerminalKey::Right: return Grey(scan::kRight);
    case TerminalKey::Home: return Grey(scan::kHome);
    case TerminalKey::End: return Grey(scan::kEnd);
    case TerminalKey::PageUp: return Grey(scan::kPgUp);
    case TerminalKey::PageDown: return Grey(scan::kPgDn);
    case TerminalKey::Insert: return Grey(scan::kIns);
    case TerminalKey::Delete: return Grey(scan::kDel);
    case TerminalKey::CtrlUp: return Grey(scan::kCtrlUp);
    case TerminalKey::CtrlDown: return Grey(scan::kCtrlDown);
    case TerminalKey::CtrlLeft: return Grey(scan::kCtrlLeft);
    case TerminalKey::CtrlRight: return Grey(scan::kCtrlRight);
    case TerminalKey::CtrlHome: return Grey(scan::kCtrlHome);
    case TerminalKey::CtrlEnd: return Grey(scan::kCtrlEnd);
    case TerminalKey::CtrlPageUp: return Grey(scan::kCtrlPgUp);
    case TerminalKey::CtrlPageDown: return Grey(scan::kCtrlPgDn);
    case TerminalKey::F1: return FunctionKey(1);
    case TerminalKey::F2: return FunctionKey(2);
    case TerminalKey::F3: return FunctionKey(3);
    case TerminalKey::F4: return FunctionKey(4);
    case TerminalKey::F5: return FunctionKey(5);
    case TerminalKey::F6: return FunctionKey(6);
    case TerminalKey::F7: return FunctionKey(7);
    case TerminalKey::F8: return FunctionKey(8);
    case TerminalKey::F9: return FunctionKey(9);
    case TerminalKey::F10: return FunctionKey(10);
    case TerminalKey::F11: return FunctionKey(11);
    case TerminalKey::F12: return FunctionKey(12);
    // The numeric keypad with Num Lock off: cursor keys of the standard kind.
    case TerminalKey::KeypadHome: return Function(scan::kHome);
    case TerminalKey::KeypadUp: return Function(scan::kUp);
    case TerminalKey::KeypadPageUp: return Function(scan::kPgUp);
    case TerminalKey::KeypadLeft: return Function(scan::kLeft);
    case TerminalKey::KeypadCentre: return Function(76);
    case TerminalKey::KeypadRight: return Function(scan::kRight);
    case TerminalKey::KeypadEnd: return Function(scan::kEnd);
    case TerminalKey::KeypadDown: return Function(scan::kDown);
    case TerminalKey::KeypadPageDown: return Function(scan::kPgDn);
    case TerminalKey::KeypadEnter: return kEnter;
    case TerminalKey::Backspace: return kBackspace;
    case TerminalKey::Enter: return kEnter;
    case TerminalKey::BackTab: return Function(scan::kShiftTab);
  }
  return 0;
}

std::optional<uint16_t> PcKeyCodeForCharacter(char32_t ch) {
  switch (ch) {
    case U'\r':
    case U'\n': return keys::kEnter;
    case 8:
    case 127: return keys::kBackspace;
    case U'\t': return keys::kTab;
    case 27: return keys::kEsc;
    case 3: return std::nullopt;
    default: break;
  }
  if (ch < 32) return static_cast<uint16_t>(ch);  // other control keys keep their code
  if (auto byte = UnicodeToCp437(ch)) return *byte;
  return std::nullopt;
}

}  // namespace platform
