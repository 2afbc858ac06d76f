#pragma once
// The terminals whose answers to the probe are not the whole truth: one entry each, found by
// the name the terminal gives for itself (XTVERSION) or, where it gives none, by what its
// environment says; each with what it needs and why.

#include <string>
#include <string_view>
#include <vector>

#include "platform/display/picture_layout.h"

namespace platform {

// What the environment says of the terminal: TERM_PROGRAM, and which of the variables that
// only one terminal sets are set.
struct TerminalEnvironment {
  std::string termProgram;
  std::vector<std::string> markers;  // of kTerminalMarkers, those set
  bool operator==(const TerminalEnvironment&) const = default;
};

// The variables that name a terminal by being set.
inline constexpr std::string_view kTerminalMarkers[] = {"MLTERM", "KONSOLE_VERSION", "KITTY_WINDOW_ID",
                                                        "XTERM_VERSION", "WEZTERM_EXECUTABLE"};

struct KnownTerminal {
  std::string_view name;         // for messages and tests
  std::string_view version;      // the start of its XTVERSION reply, case aside
  std::string_view termProgram;  // its TERM_PROGRAM, or empty
  std::string_view marker;       // a variable only it sets, or empty
  // How kitty pictures change on it, where its answers chose kitty (they choose the protocol:
  // a variable inherited from another terminal must not send images to one without them).
  KittyPatches kittyPatches = KittyPatches::FrameEdits;
  std::string_view reason;
};

// The terminal this is, or null. A terminal that gives its name is known by that alone (a
// terminal started from another inherits the other's variables); the environment counts only
// where none was given, and never inside a multiplexer, whose variables are those of whatever
// terminal it was started in.
const KnownTerminal* IdentifyTerminal(std::string_view version, const TerminalEnvironment& environment,
                                      bool multiplexer);

// The whole table, in the order the environment is tried.
const std::vector<KnownTerminal>& KnownTerminals();

}  // namespace platform
