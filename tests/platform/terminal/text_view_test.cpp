#include "platform/terminal/text_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// A screen with text on the given rows and the cursor on another.
TextScreen ScreenWith(const std::vector<int>& rowsWithText, int cursorRow) {
  TextScreen screen;
  for (int row : rowsWithText) {
    screen.GotoXY(1, row);
    screen.Write("text");
  }
  screen.GotoXY(5, cursorRow);
  return screen;
}

TEST(TextView, TwentyFourRowsKeepTheMenuTheStatusAndTheCursorsRow) {
  const TextView showsRow2{24, 2};
  const TextView showsRow24{24, 3};
  const struct {
    std::vector<int> rowsWithText;
    int cursorRow;
    TextView previous;
    int firstWorkRow;
  } cases[] = {
      {{1, 2, 24, 25}, 24, showsRow2, 3},   // typed on row 24: it comes into view
      {{1, 2, 24, 25}, 2, showsRow24, 2},   // typed on row 2
      {{1, 12, 25}, 12, showsRow24, 2},     // rows 2 and 24 blank: back to the top
      {{1, 2, 12}, 12, showsRow24, 2},      // row 24 blank, row 2 not
      {{1, 12, 24}, 12, showsRow2, 3},      // row 2 blank, row 24 not
      {{1, 2, 12, 24}, 12, showsRow24, 3},  // both with text: the view stays
      {{1, 2, 12, 24}, 12, showsRow2, 2},
      {{1, 2, 24, 25}, 25, showsRow24, 3},  // typed on the status line, always in view
      {{1, 2, 24}, 1, showsRow24, 3},       // on the menu line
  };
  for (const auto& c : cases) {
    const TextView view = ChooseTextView(ScreenWith(c.rowsWithText, c.cursorRow), 24, c.previous);
    EXPECT_EQ(view.firstWorkRow, c.firstWorkRow) << "cursor on row " << c.cursorRow;
    EXPECT_TRUE(view.TerminalRowOf(c.cursorRow)) << "cursor on row " << c.cursorRow;
  }
}

TEST(TextView, RowsOnTheTerminalAndBack) {
  for (const TextView view : {TextView{24, 2}, TextView{24, 3}, TextView{25, 2}, TextView{50, 2}}) {
    std::vector<int> shown;
    for (int terminalRow = 1; terminalRow <= std::min(view.terminalRows, 25); ++terminalRow) {
      const int screenRow = view.ScreenRowAt(terminalRow);
      shown.push_back(screenRow);
      EXPECT_EQ(view.TerminalRowOf(screenRow), terminalRow);
    }
    EXPECT_EQ(shown.front(), 1);
    EXPECT_EQ(shown.back(), 25);
    EXPECT_EQ(shown.size(), view.terminalRows < 25 ? 24u : 25u);
  }
  EXPECT_FALSE((TextView{24, 2}.TerminalRowOf(24)));
  EXPECT_FALSE((TextView{24, 3}.TerminalRowOf(2)));
  // A terminal of 25 rows or more shows every row where it is.
  EXPECT_EQ(ChooseTextView(ScreenWith({24}, 24), 25, {}), (TextView{25, 2}));
}

}  // namespace
}  // namespace platform
