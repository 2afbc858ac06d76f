/*
 * Fills the point table from typed input. KeyboardEntry resets the count, asks for a mode and
 * hands the table to one of two loops: one takes point numbers in any order, the other numbers the
 * points consecutively from 1. Both write straight into the caller's table and keep data.count at
 * the highest point number reached, from which KeyboardEntry finally derives present. Points are
 * numbered from 1, so element 0 is not written here.
 */
#include "dialogs/keyboard_entry.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "console/prompted_input.h"
#include "format/number_format.h"
#include "platform/text/key_codes.h"

namespace dialogs {

using data::DataSet;
using data::kMaxPoints;

namespace {

using console::LineEnd;
using platform::Console;

constexpr char kFullBlock = static_cast<char>(219);

std::string Bar(int length) { return std::string(static_cast<size_t>(length), kFullBlock); }

std::string PointLabel(int point) { return format::FormatInteger(point, 4); }

// The mode letter (A, M, O or Q), or 0 for Esc.
char AskEntryMode(Console& console) {
  const int row = console.WhereY();
  for (;;) {
    console.Write("[A]utomatic=C/R or [M]anual Sequence, [O]ne Variable, [Q]uit! ");
    uint8_t key = console.ReadKey();
    if (key == platform::keys::kEscChar) return 0;
    // Enter becomes A before the check below, so it shares the path of a typed letter.
    key = key == platform::keys::kEnterChar ? 'A' : static_cast<uint8_t>(std::toupper(key));
    if (key == 'A' || key == 'M' || key == 'O' || key == 'Q') return static_cast<char>(key);
    console::ClearLineAndBeep(console, 1, row);
  }
}

// X and F(X) of one point on one screen row.
void ReadPointPair(Console& console, DataSet& data, int point, int row) {
  const std::string label = PointLabel(point);
  data.x[point] = console::PromptReal(console, 1, row, "Enter X[" + label + "] = ", LineEnd::Stay);
  // The X prompt must leave the cursor on its row: WhereX() is read here to start the second
  // prompt two columns after the typed X.
  data.f[point] = console::PromptReal(console, console.WhereX() + 2, row, "Enter Fx[" + label + "] = ", LineEnd::End);
}

void ManualSequenceEntry(Console& console, DataSet& data) {
  console.WriteLine();
  console.WriteLine(Bar(63));
  console.WriteLine("CAUTION: Points can be entered in any order 1,2,4,3,6,5....but");
  console.WriteLine("make sure that all points between the first and last are input");
  console.WriteLine();
  console.WriteLine(Bar(63));
  console.WriteLine();

  int entries = 0;
  for (;;) {
    const int row = console.WhereY();
    console.ClearToEndOfLine();
    const int point = console::PromptInteger(console, 1, row, "Enter point number?, 0 to stop: ", LineEnd::End);
    if (point < 0 || point > kMaxPoints) {
      console::ClearLineAndBeep(console, 1, row);
      continue;
    }
    if (point == 0) break;
    // The count follows the highest number, not how many were typed: entering 5 and then 2 leaves
    // it at 5.
    if (point > data.count) data.count = static_cast<int16_t>(point);
    ++entries;
    // The point-number prompt line, the row above the cursor, takes the point's values.
    const int promptRow = console.WhereY() - 1;
    // The row comes from the cursor after the prompt, because the earlier row value would be off
    // by one if ending that line scrolled the screen.
    console.GotoXY(1, promptRow);
    console.ClearToEndOfLine();
    ReadPointPair(console, data, point, promptRow);
  }

  if (entries != data.count) WarnUndefinedPoints(console, std::abs(data.count - entries));
}

// Y or N for "Enter More Data Y/N? "; Enter means Y and Esc N.
char AskMoreData(Console& console, int row) {
  for (;;) {
    console.Write("Enter More Data Y/N? ");
    uint8_t key = console.ReadKey();
    if (key == platform::keys::kEnterChar) key = 'Y';
    if (key == platform::keys::kEscChar) key = 'N';
    key = static_cast<uint8_t>(std::toupper(key));
    if (key == 'Y' || key == 'N') return static_cast<char>(key);
    // Back to column 1, so that the repeated question overwrites itself.
    console.GotoXY(1, row);
  }
}

void ConsecutiveEntry(Console& console, DataSet& data, bool oneVariable) {
  console.WriteLine();
  data.count = 0;
  bool stop = false;
  do {
    // Raised before the prompts, so the count is also the index of the point being typed; the
    // first point goes to element 1.
    ++data.count;
    int row = console.WhereY();
    console.GotoXY(1, row);
    console.ClearToEndOfLine();
    if (oneVariable) {
      data.f[data.count] = console::PromptReal(console, 1, row, "Enter Fx[" + PointLabel(data.count) + "] = ", LineEnd::End);
      // With one variable, X is the point's own number: the third value typed gets X = 3.
      data.x[data.count] = static_cast<double>(data.count);
    } else {
      ReadPointPair(console, data, data.count, row);
    }
    // Read again because the entry has ended its line; the question goes on the row below the
    // point.
    row = console.WhereY();
    if (AskMoreData(console, row) == 'N') stop = true;
    // Returning to the question's row lets the next point's prompt replace it; after the last
    // point, DeleteLine removes what is left of it.
    console.GotoXY(1, row);
  } while (!stop && data.count < kMaxPoints);
  console.DeleteLine();
}

}  // namespace

void WarnUndefinedPoints(Console& console, int undefined) {
  console.WriteLine();
  console.WriteLine(Bar(55));
  console.WriteLine("CAUTION: You have left " + std::to_string(undefined) + " points undefined");
  console.WriteLine("Use [E]dit to insure that no points are left undefined");
  console.WriteLine();
  console.WriteLine(Bar(55));
  console.WriteLine();
}

void KeyboardEntry(Console& console, DataSet& data) {
  data.count = 0;
  console.ClearScreen();
  const char mode = AskEntryMode(console);
  if (mode == 0) return;
  console.WriteLine(std::string(1, mode));

  if (mode == 'M') {
    ManualSequenceEntry(console, data);
  } else if (mode == 'A' || mode == 'O') {
    ConsecutiveEntry(console, data, mode == 'O');
  }
  console.WriteLine();
  console.WriteLine("Total points entered = " + std::to_string(data.count));
  // Q enters neither branch above, so it arrives here with a count of 0 and clears present.
  data.present = data.count != 0;
}

}  // namespace dialogs
