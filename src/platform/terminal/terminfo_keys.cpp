/*
 * Builds the key decoder's table by asking terminfo for each listed capability and appending the
 * common sequences. Both public functions share one builder, which reads whatever terminal
 * cur_term points to. For another terminal type that global is switched during the read and then
 * put back.
 */
#include "platform/terminal/terminfo_keys.h"

#ifndef _XOPEN_SOURCE_EXTENDED
// Has to come before curses.h, which reads it to decide whether to declare its wide-character
// interface.
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

constexpr TerminfoKeyName kTerminfoKeys[] = {
    {"kcuu1", TerminalKey::Up},        {"kcud1", TerminalKey::Down},        {"kcub1", TerminalKey::Left},
    {"kcuf1", TerminalKey::Right},     {"khome", TerminalKey::Home},        {"kend", TerminalKey::End},
    {"kpp", TerminalKey::PageUp},      {"knp", TerminalKey::PageDown},      {"kich1", TerminalKey::Insert},
    {"kdch1", TerminalKey::Delete},    {"ka1", TerminalKey::KeypadHome},    {"ka3", TerminalKey::KeypadPageUp},
    {"kb2", TerminalKey::KeypadCentre}, {"kbeg", TerminalKey::KeypadCentre}, {"kc1", TerminalKey::KeypadEnd},
    {"kc3", TerminalKey::KeypadPageDown}, {"kent", TerminalKey::KeypadEnter}, {"kcbt", TerminalKey::BackTab},
    {"kf1", TerminalKey::F1},          {"kf2", TerminalKey::F2},            {"kf3", TerminalKey::F3},
    {"kf4", TerminalKey::F4},          {"kf5", TerminalKey::F5},            {"kf6", TerminalKey::F6},
    {"kf7", TerminalKey::F7},          {"kf8", TerminalKey::F8},            {"kf9", TerminalKey::F9},
    {"kf10", TerminalKey::F10},        {"kf11", TerminalKey::F11},          {"kf12", TerminalKey::F12},
    {"kUP5", TerminalKey::CtrlUp},     {"kDN5", TerminalKey::CtrlDown},     {"kLFT5", TerminalKey::CtrlLeft},
    {"kRIT5", TerminalKey::CtrlRight}, {"kHOM5", TerminalKey::CtrlHome},    {"kEND5", TerminalKey::CtrlEnd},
    {"kPRV5", TerminalKey::CtrlPageUp}, {"kNXT5", TerminalKey::CtrlPageDown},
};

}  // namespace

std::span<const TerminfoKeyName> TerminfoKeyNames() { return kTerminfoKeys; }

namespace {

// The sequences of the terminal set up now, then the common ones.
std::vector<KeySequence> TableOfCurrentTerminal() {
  std::vector<KeySequence> table;
  for (const auto& [name, key] : kTerminfoKeys) {
    const char* sequence = tigetstr(const_cast<char*>(name));
    // tigetstr gives null for a capability the entry lacks and (char*)-1 for a name that is not a
    // string capability. The last test also drops empty strings and sequences without a leading
    // ESC.
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1) || sequence[0] != '\x1b') continue;
    table.push_back({sequence, key});
  }
  for (KeySequence& common : CommonKeySequences()) table.push_back(std::move(common));
  return table;
}

}  // namespace

std::vector<KeySequence> KeySequencesOfTerminal() { return TableOfCurrentTerminal(); }

std::optional<std::vector<KeySequence>> KeySequencesOfTerminalType(const std::string& term) {
  TERMINAL* const current = cur_term;
  int error = 0;
  // Given a place for the error code, setupterm returns on failure; given null it would print a
  // message and end the program.
  if (setupterm(const_cast<char*>(term.c_str()), STDOUT_FILENO, &error) != OK) {
    set_curterm(current);
    return std::nullopt;
  }
  std::vector<KeySequence> table = TableOfCurrentTerminal();
  // set_curterm returns the terminal it replaces, here the one just read. It is freed only after
  // the switch back, so that cur_term is not left pointing to freed memory.
  TERMINAL* const read = set_curterm(current);
  del_curterm(read);
  return table;
}

}  // namespace platform
