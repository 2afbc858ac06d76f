#include "app/smoothing_dialog.h"

#include "console/prompted_input.h"
#include "format/number_format.h"
#include "numeric/smoothing.h"

namespace app {

std::string SmoothingWindowMessage(int n) {
  return "Smoothing order must be an odd integer <=  " + format::FormatInteger(n) + " and => 3";
}

int AskSmoothingWindow(platform::Console& console, int n) {
  const int row = console.WhereY();
  for (;;) {
    const int k = console::PromptInteger(console, 1, row, "Enter #points for moving average smoothing: ",
                                         console::LineEnd::End);
    if (k == 0) return 0;
    if (k % 2 != 0 && k <= n && k >= 3) return k;
    console::ClearLineAndBeep(console, 1, row);
    console.DeleteLine();
    console.Write(SmoothingWindowMessage(n));
    console.GotoXY(1, row);
    console.Delay(kSmoothingMessageMilliseconds);
    console.DeleteLine();
  }
}

void SmoothArray(platform::Console& console, std::span<double> values) {
  const int k = AskSmoothingWindow(console, static_cast<int>(values.size()));
  if (k == 0) return;
  numeric::SmoothValues(values, k);
  console.WriteLine();
}

}  // namespace app
