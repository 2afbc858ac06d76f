#pragma once
// Text from outside the program in one-line messages and listings: file names, file content
// and the system's error texts. It is shown, never obeyed (a CR in a file name shows as the
// code page's note glyph instead of moving the cursor); format/text_fitting.h keeps it to its row.

#include <string_view>

#include "format/text_fitting.h"
#include "platform/text/console.h"

namespace console {

static_assert(format::kRowColumns == platform::TextScreen::kColumns);

// A line that quotes outside text, every byte shown as its glyph, then the line end.
void WriteShownLine(platform::Console& console, std::string_view text);

}  // namespace console
