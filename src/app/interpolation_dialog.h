#pragma once
// Manual interpolation: the fitted polynomial at typed X values.

#include <string_view>

#include "model/fit_model.h"
#include "platform/text/console.h"

namespace app {

inline constexpr std::string_view kInterpolationOverflowMessage = "ERROR: Arithmetic overflow, F(X) out of range";

// Asks for X, shows the fitted F(X), and asks whether to go on; Esc or N ends.
void InterpolateManually(platform::Console& console, const numeric::FitModel& fit);

}  // namespace app
