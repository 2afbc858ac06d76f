#include "dialogs/data_editing.h"

#include <cctype>
#include <string>

#include "console/prompted_input.h"
#include "format/number_format.h"
#include "platform/text/key_codes.h"

namespace dialogs {

using data::DataSet;
using data::kMaxPoints;

namespace {

using format::FormatInteger;
using console::LineEnd;
using format::Sci23;
using platform::Console;

constexpr int kListingPause = 20;

std::string PointValues(const DataSet& data, int p) {
  const std::string number = FormatInteger(p);
  return "X[" + number + "] = " + Sci23(data.x[p]) + " Fx[" + number + "] = " + Sci23(data.f[p]);
}

// A point number from 0 (stop) to highest; other answers are refused and asked again.
int AskPointNumber(Console& console, const std::string& prompt, int highest) {
  for (;;) {
    const int row = console.WhereY();
    console.ClearToEndOfLine();
    const int p = console::PromptInteger(console, 1, row, prompt, LineEnd::End);
    if (p >= 0 && p <= highest) return p;
    console::ClearLineAndBeep(console, 1, row);
  }
}

// New X and F(X) of point p on the cursor's row.
void AskNewValues(Console& console, int p, double& x, double& f) {
  const std::string label = FormatInteger(p, 4);
  x = console::PromptReal(console, 1, console.WhereY(), "Enter new X[" + label + "] = ", LineEnd::Stay);
  f = console::PromptReal(console, console.WhereX() + 2, console.WhereY(), "Enter new Fx[" + label + "] = ",
                          LineEnd::End);
}

void ModifyPoints(Console& console, DataSet& data) {
  for (;;) {
    const int p = AskPointNumber(console, "Modify point number?, 0 to stop: ", data.count);
    if (p == 0) return;
    console.WriteLine();
    console.WriteLine(PointValues(data, p));
    AskNewValues(console, p, data.x[p], data.f[p]);
  }
}

void DeletePoints(Console& console, DataSet& data) {
  for (;;) {
    const int p = AskPointNumber(console, "Delete point number?, 0 to stop: ", data.count);
    if (p == 0) return;
    console.WriteLine("deleted:  " + PointValues(data, p));
    console.WriteLine();
    for (int i = p; i < data.count; ++i) {
      data.x[i] = data.x[i + 1];
      data.f[i] = data.f[i + 1];
    }
    --data.count;
    if (data.count == 0) {
      data::ClearData(data);
      data.present = false;
      return;
    }
  }
}

// An insertion point 1..511 while the table has room, or 0 to stop.
int AskInsertionPoint(Console& console, const DataSet& data) {
  for (;;) {
    const int row = console.WhereY();
    console.ClearToEndOfLine();
    const int p = console::PromptInteger(console, 1, row, "Insert new point number after?, 0 to stop: ", LineEnd::End);
    if (p == 0) return 0;
    if (data.count < kMaxPoints && p >= 1 && p <= kMaxPoints - 1) return p;
    console::ClearLineAndBeep(console, 1, row);
  }
}

void InsertPoints(Console& console, DataSet& data) {
  for (;;) {
    int p = AskInsertionPoint(console, data);
    if (p == 0) break;
    if (p > data.count) p = data.count;
    double x = 0.0, f = 0.0;
    AskNewValues(console, p + 1, x, f);
    console.WriteLine();
    ++data.count;
    for (int i = data.count; i >= p + 2; --i) {
      data.x[i] = data.x[i - 1];
      data.f[i] = data.f[i - 1];
    }
    data.x[p + 1] = x;
    data.f[p + 1] = f;
  }
  if (data.count > 0) data.present = true;
}

// The action letter, upper-cased; Enter and Esc act as Q.
char ReadAction(Console& console) {
  const uint8_t key = console.ReadKey();
  if (key == platform::keys::kEnterChar || key == platform::keys::kEscChar) return 'Q';
  return static_cast<char>(std::toupper(key));
}

bool IsAction(char key) { return key == 'V' || key == 'I' || key == 'D' || key == 'M' || key == 'Q'; }

}  // namespace

void ShowDataListing(Console& console, const DataSet& data) {
  console.ClearScreen();
  for (int i = 1; i <= data.count; ++i) {
    uint8_t key = 0;
    if (i % kListingPause == 0) {
      console.Write("HIT RETURN FOR MORE");
      key = console.ReadKey();
      console.GotoXY(1, console.WhereY());  // the point line overwrites the prompt
    }
    console.WriteLine("pt:" + FormatInteger(i, 3) + "  X = " + Sci23(data.x[i]) + "  F(x) = " + Sci23(data.f[i]));
    if (key == platform::keys::kEscChar) return;
  }
}

void EditData(Console& console, DataSet& data) {
  ShowDataListing(console, data);
  bool endLine = true;
  for (;;) {
    if (endLine) console.WriteLine();
    if (data.count == 0) console.WriteLine("No data available use KbdInput or FileInput");
    const int row = console.WhereY();
    console.Write("[V]iew, [I]nsert, [D]elete, [M]odify, or [C/R] ?");
    console.ClearToEndOfLine();
    const char action = ReadAction(console);
    if (!IsAction(action)) {
      console::ClearLineAndBeep(console, 1, row);
      endLine = false;
      continue;
    }
    endLine = true;
    console.Write(std::string(1, action));
    console.WriteLine();
    console.WriteLine();
    switch (action) {
      case 'V': ShowDataListing(console, data); break;
      case 'M': ModifyPoints(console, data); break;
      case 'D': DeletePoints(console, data); break;
      case 'I': InsertPoints(console, data); break;
      default: return;  // Q
    }
  }
}

}  // namespace dialogs
