#pragma once
// The smoothing dialogue: the window of the centred moving averages for one column.

#include <span>
#include <string>

#include "platform/text/console.h"

namespace app {

inline constexpr int kSmoothingMessageMilliseconds = 2000;

// Asks for the window until it is 0 or an odd number from 3 to n.
int AskSmoothingWindow(platform::Console& console, int n);

// Asks for the window and smooths the values with it; 0 leaves them unchanged.
void SmoothArray(platform::Console& console, std::span<double> values);

std::string SmoothingWindowMessage(int n);

}  // namespace app
