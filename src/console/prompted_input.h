#pragma once
// Prompted input and the small console helpers every command shares.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/number_parsing.h"
#include "platform/text/console.h"

namespace console {

inline constexpr int kMaxNumberText = 25;

enum class NumberMode { Real, Integer };
enum class LineEnd { Stay, End };

// Writes the prompt at (column, row), takes only number characters, and insists on a valid
// number. Real mode: any decimal floating-point number; integer mode: -32767..32767.
double PromptReal(platform::Console& console, int column, int row, std::string_view prompt, LineEnd end);
int16_t PromptInteger(platform::Console& console, int column, int row, std::string_view prompt, LineEnd end);

// The conversions PromptNumber uses.
using format::ParseInteger;
using format::ParseReal;

// Edits written text (UTF-8, or code-page bytes from an older file; see platform/cp437.h) in
// place at the cursor, showing its code-page form; typed characters are added as UTF-8, and
// Backspace takes off one whole character. Enter ends. The text never grows past maxLength
// characters.
void EditText(platform::Console& console, bool enhancedKeyboard, std::string& text, int maxLength);

// Cursor to (column, row), clear to the end of the line, two BELs whatever the bell setting.
void ClearLineAndBeep(platform::Console& console, int column, int row);

// A line that quotes text from outside the program (file names, file content, the system's
// error texts), every byte shown as its glyph and never obeyed, then the line end.
void WriteShownLine(platform::Console& console, std::string_view text);

// PromptReal / PromptInteger until allowed(answer) holds; a refused answer clears the row
// with two bells and the question is asked again there.
template <typename Allowed>
double PromptRealUntil(platform::Console& console, int column, int row, std::string_view prompt, LineEnd end,
                       Allowed allowed) {
  for (;;) {
    const double answer = PromptReal(console, column, row, prompt, end);
    if (allowed(answer)) return answer;
    ClearLineAndBeep(console, column, row);
  }
}
template <typename Allowed>
int16_t PromptIntegerUntil(platform::Console& console, int column, int row, std::string_view prompt, LineEnd end,
                           Allowed allowed) {
  for (;;) {
    const int16_t answer = PromptInteger(console, column, row, prompt, end);
    if (allowed(answer)) return answer;
    ClearLineAndBeep(console, column, row);
  }
}

// Chooses the keyboard service: the terminal always tells grey cursor keys apart.
bool SelectKeyboardService();

// Colour unless the display shows fewer than 8 colours; sets the block cursor.
bool DetectDisplay(platform::Console& console);

}  // namespace console
