#pragma once
// The Calculate submenu: statistics, the least-squares fit, interpolation, smoothing and the
// choice of the moving averages.

#include <string_view>

#include "app/program.h"

namespace app {

inline constexpr std::string_view kCalculateMenu =
    "Statistics  LsqCurveFit  Interpolate  S[M]oothing  Mov[A]verage  Quit";
inline constexpr int kMaxFitOrder = 11;  // the 12 coefficient slots of the fit

// Runs one calculation chosen from the menu line, then returns to the main loop. A Q typed
// at the interpolation-mode prompt, or at the graph's questions, ends the program.
AfterCommand RunCalculateMenu(Program& program, Session& session);

// The highest order offered for count points: 11, or count - 1 when that is smaller.
int MaxFitOrder(int count);

}  // namespace app
