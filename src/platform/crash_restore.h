#pragma once
// Terminal lines whose settings a crash must still put back. The serial printer line is
// remembered here while it is open; the terminal's crash handler restores every remembered
// line with async-signal-safe calls before the process dies.

#include <termios.h>

namespace platform {

// How many lines can be remembered at once (the program opens one serial line at a time).
inline constexpr int kRememberedLineSlots = 4;

// Remembers the settings fd must get back on a crash; false when every slot is taken.
bool RememberLineSettings(int fd, const termios& settings);
// The line is closed or restored normally: a crash leaves it alone.
void ForgetLineSettings(int fd);
// Puts back every remembered line's settings; safe inside a signal handler.
void RestoreRememberedLines();

}  // namespace platform
