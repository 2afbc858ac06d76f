#pragma once
// The KbdInput command: points typed in Automatic, Manual sequence or One Variable mode.

#include "model/data_set.h"
#include "platform/text/console.h"

namespace dialogs {

// Replaces the table with typed points (the caller has cleared it). Sets count, and present
// from the count, except after Esc at the mode prompt, which leaves present as it was.
void KeyboardEntry(platform::Console& console, data::DataSet& data);

// The caution block that follows an entry or a load leaving points without values.
void WarnUndefinedPoints(platform::Console& console, int undefined);

}  // namespace dialogs
