#pragma once
// The keys' escape sequences as terminfo lists them for a terminal type.

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"

namespace platform {

// The decoder's table for the terminal curses has set up: its terminfo sequences first, then
// the common ones.
std::vector<KeySequence> KeySequencesOfTerminal();

// The same table for the terminal type `term`, read from its terminfo entry; nothing where
// there is no entry. The terminal set up now (if any) stays set up.
std::optional<std::vector<KeySequence>> KeySequencesOfTerminalType(const std::string& term);

}  // namespace platform
