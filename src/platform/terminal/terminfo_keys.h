#pragma once
// The keys' escape sequences as terminfo lists them for a terminal type.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"

namespace platform {

// A terminfo key capability ("kcuu1") and the PC key it stands for.
struct TerminfoKeyName {
  const char* capability;
  TerminalKey key;
};

// Every key capability the decoder reads from terminfo.
std::span<const TerminfoKeyName> TerminfoKeyNames();

// The decoder's table for the terminal curses has set up: its terminfo sequences first, then
// the common ones.
std::vector<KeySequence> KeySequencesOfTerminal();

// The same table for the terminal type `term`, read from its terminfo entry; nothing where
// there is no entry. The terminal set up now (if any) stays set up.
std::optional<std::vector<KeySequence>> KeySequencesOfTerminalType(const std::string& term);

}  // namespace platform
