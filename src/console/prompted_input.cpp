#include "console/prompted_input.h"

#include <algorithm>
#include <cctype>

#include "format/text_fitting.h"
#include "platform/cp437.h"
#include "platform/text/key_codes.h"

namespace console {

namespace {

bool IsNumberCharacter(uint8_t ch) {
  return std::isdigit(ch) || ch == '+' || ch == '-' || ch == '.' || ch == 'E' || ch == 'e';
}

// Reads number characters until Enter or Esc (Esc does not cancel) or until the text is full.
std::string TypeNumberText(platform::Console& console, int inputColumn, int row) {
  std::string text;
  while (static_cast<int>(text.size()) < kMaxNumberText) {
    const uint8_t ch = console.ReadKey();
    if (IsNumberCharacter(ch)) {
      text.push_back(static_cast<char>(ch));
      console.Write(std::string_view(&text.back(), 1));
    } else if (ch == 8) {
      console.GotoXY(inputColumn, row);
      if (!text.empty()) text.pop_back();
      console.ClearToEndOfLine();
      console.Write(text);
    } else if (ch == platform::keys::kEnterChar || ch == platform::keys::kEscChar) {
      break;
    } else {
      console.Write("\a");
    }
  }
  return text;
}

template <typename T, typename Parse>
T PromptNumber(platform::Console& console, int column, int row, std::string_view prompt, LineEnd end, Parse parse) {
  console.GotoXY(column, row);
  console.Write(prompt);
  const int inputColumn = column + static_cast<int>(prompt.size());
  for (;;) {
    const std::string text = TypeNumberText(console, inputColumn, row);
    if (const std::optional<T> value = parse(text)) {
      if (end == LineEnd::End) console.WriteLine();
      return *value;
    }
    console.GotoXY(inputColumn, row);
    console.Write("\a");
    console.ClearToEndOfLine();
  }
}

}  // namespace

double PromptReal(platform::Console& console, int column, int row, std::string_view prompt, LineEnd end) {
  return PromptNumber<double>(console, column, row, prompt, end,
                              [](std::string_view text) { return format::ParseReal(text); });
}

int16_t PromptInteger(platform::Console& console, int column, int row, std::string_view prompt, LineEnd end) {
  return PromptNumber<int16_t>(console, column, row, prompt, end, ParseInteger);
}

void EditText(platform::Console& console, bool enhancedKeyboard, std::string& text, int maxLength) {
  console.WriteGlyphs(platform::TextToCp437(text));  // a title read from a file may hold any byte
  // A text of code-page bytes is kept as it is until it is changed; then it becomes UTF-8, as
  // the program writes every text it makes.
  const auto changeable = [&]() -> std::string& {
    if (!platform::IsUtf8(text)) text = platform::TextToUtf8(text);
    return text;
  };
  for (;;) {
    const uint16_t code = console.ReadKeyCode(enhancedKeyboard);
    const uint8_t ch = platform::keys::CharOf(code);
    if (ch == platform::keys::kEnterChar) return;
    if (ch == 8) {
      if (!text.empty()) {
        platform::DropLastCharacter(changeable());
        console.Write("\b \b");
      }
    } else if (ch < 32) {
      console.Write("\a");
    } else if (platform::TextLength(text) < static_cast<size_t>(std::max(maxLength, 0)) && !platform::keys::IsGrey(code)) {
      platform::AppendUtf8(changeable(), platform::Cp437ToUnicode(ch));
      const char shown = static_cast<char>(ch);
      console.Write(std::string_view(&shown, 1));
    } else {
      console.Write("\a");
    }
  }
}

void ClearLineAndBeep(platform::Console& console, int column, int row) {
  console.GotoXY(column, row);
  console.ClearToEndOfLine();
  console.Write(platform::kTwoBells);
}

// The messages fitted to a row are shown on this screen.
static_assert(format::kRowColumns == platform::TextScreen::kColumns);

void WriteShownLine(platform::Console& console, std::string_view text) {
  console.WriteGlyphs(text);
  console.WriteLine();
}

bool SelectKeyboardService() { return true; }

bool DetectDisplay(platform::Console& console) {
  const bool colour = console.ColourCount() >= 8;
  console.SetCursorShape(0, colour ? 19 : 6);
  return colour;
}

}  // namespace console
