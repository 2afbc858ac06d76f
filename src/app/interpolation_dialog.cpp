#include "app/interpolation_dialog.h"

#include <cctype>
#include <cmath>

#include "console/prompted_input.h"
#include "format/number_format.h"
#include "numeric/fit_evaluation.h"
#include "platform/text/key_codes.h"

namespace app {

void InterpolateManually(platform::Console& console, const numeric::FitModel& fit) {
  console.ClearScreen();
  for (;;) {
    const double x =
        console::PromptReal(console, 1, console.WhereY(), "Interpolate new F(X) at X = ", console::LineEnd::End);
    const double f = numeric::EvaluateFit(fit, x);
    if (std::isfinite(f)) {
      console.Write("F(X) = " + format::Sci23(f));
    } else {
      console.Alert();
      console.Write(kInterpolationOverflowMessage);
    }
    console.Write("  more [Y/N]?");
    const int key = console.ReadKey();
    console.WriteLine();
    console.WriteLine();
    if (key == platform::keys::kEscChar || std::toupper(key) == 'N') return;
  }
}

}  // namespace app
