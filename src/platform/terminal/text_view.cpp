/*
 * Maps rows between the 25-row screen and a shorter terminal, and picks the work rows to show.
 * Both mappings depend on firstWorkRow, which ChooseTextView sets to 2 or 3.
 */
#include "platform/terminal/text_view.h"

namespace platform {

namespace {

constexpr int kMenuRow = 1;
constexpr int kStatusRow = TextScreen::kRows;
constexpr int kLastWorkRow = kStatusRow - 1;

bool Blank(const TextScreen& screen, int row) { return screen.RowText(row).find_first_not_of(' ') == std::string::npos; }

}  // namespace

int TextView::ScreenRowAt(int terminalRow) const {
  if (terminalRows >= TextScreen::kRows || terminalRow == kMenuRow) return terminalRow;
  if (terminalRow == terminalRows) return kStatusRow;
  // With firstWorkRow 3, terminal row 23 shows screen row 3 + 23 - 2 = 24.
  return firstWorkRow + terminalRow - 2;
}

std::optional<int> TextView::TerminalRowOf(int screenRow) const {
  if (terminalRows >= TextScreen::kRows || screenRow == kMenuRow) return screenRow;
  if (screenRow == kStatusRow) return terminalRows;
  const int terminalRow = screenRow - firstWorkRow + 2;
  // On 24 rows, screen row 2 comes out as 1 when firstWorkRow is 3, and screen row 24 as 24 when
  // it is 2; those places belong to the menu and status lines.
  if (terminalRow < 2 || terminalRow > terminalRows - 1) return std::nullopt;
  return terminalRow;
}

TextView ChooseTextView(const TextScreen& screen, int terminalRows, const TextView& previous) {
  TextView view{terminalRows, 2};
  if (terminalRows >= TextScreen::kRows) return view;
  // One row hidden: rows 2-23 shown (first work row 2) or rows 3-24 (first work row 3).
  const int cursorRow = screen.CursorScreenRow();
  if (cursorRow == kLastWorkRow) {
    view.firstWorkRow = 3;
  } else if (cursorRow == 2) {
    view.firstWorkRow = 2;
  } else if (Blank(screen, kLastWorkRow)) {
    view.firstWorkRow = 2;
  } else if (Blank(screen, 2)) {
    view.firstWorkRow = 3;
  } else {
    // The previous choice counts only at an unchanged height.
    view.firstWorkRow = previous.terminalRows == terminalRows ? previous.firstWorkRow : 2;
  }
  return view;
}

}  // namespace platform
