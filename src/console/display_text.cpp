#include "console/display_text.h"

namespace console {

void WriteShownLine(platform::Console& console, std::string_view text) {
  console.WriteGlyphs(text);
  console.WriteLine();
}

}  // namespace console
