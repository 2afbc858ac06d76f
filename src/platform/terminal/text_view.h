#pragma once
// The 25-row text screen on a terminal of fewer rows: a pure choice of the rows shown.

#include <optional>

#include "platform/text/text_screen.h"

namespace platform {

// The fewest rows the program runs in: 24, the default of xterm, konsole, gnome-terminal and
// of a tmux window with its status line.
inline constexpr int kFewestTerminalRows = 24;

// The screen rows a terminal shows, top to bottom. On a 24-row terminal the menu line (row 1)
// and the status line (row 25) stay in place and 22 of the 23 work rows between them are
// shown: rows 2-23, or 3-24 where row 24 is needed.
struct TextView {
  int terminalRows = TextScreen::kRows;
  int firstWorkRow = 2;  // the screen row shown on the terminal's second row

  // The screen row on a terminal row (both 1-based).
  int ScreenRowAt(int terminalRow) const;
  // The terminal row showing a screen row; nothing where the row is not shown.
  std::optional<int> TerminalRowOf(int screenRow) const;
  bool operator==(const TextView&) const = default;
};

// The view of `screen` for a terminal of `terminalRows` rows (at least 24): every row where
// they fit; else the row of the cursor (the row being typed on) always shown, then row 2
// unless it is blank and row 24 is not; where both hold text the view stays as it was, so
// that it does not jump.
TextView ChooseTextView(const TextScreen& screen, int terminalRows, const TextView& previous);

}  // namespace platform
