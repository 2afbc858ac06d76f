#pragma once
// The start-up probe of the terminal: once, before curses takes it, on the controlling
// terminal in raw mode, only when this process is in the foreground.

#include <string>
#include <string_view>

#include "platform/terminal/probe_replies.h"

namespace platform {

struct TerminalProbe {
  bool probed = false;  // false: not a foreground terminal, nothing asked
  ProbeReplies replies;
  std::string typeahead;  // keys typed during the probe, for the keyboard
  double roundTripMs = 0;
  std::string term;       // TERM
  bool multiplexer = false;  // inside tmux or screen
  std::string override;   // QUORVEL_GRAPHICS
  TerminalEnvironment environment;  // TERM_PROGRAM and the variables that name a terminal
};

// Waits at most this long for the answers. Local terminals answer in a few milliseconds;
// this leaves room for a slow remote link and costs a silent terminal little.
inline constexpr int kProbeTimeoutMs = 400;
// A reply begun before the time-out is read to its end for at most this much longer, so that
// none of its bytes is left for the keyboard.
inline constexpr int kReplyGraceMs = 100;

TerminalProbe ProbeTerminal(int timeoutMs = kProbeTimeoutMs);

}  // namespace platform
