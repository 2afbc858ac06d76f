#include "console/prompted_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/key_codes.h"
#include "platform/text/scripted_backend.h"

namespace console {
namespace {

class PromptedInput : public ::testing::Test {
 protected:
  platform::ScriptedBackend keys;
  platform::Console console{keys};

  int BellsInTranscript() const {
    int n = 0;
    for (char c : keys.Transcript()) n += c == '\a';
    return n;
  }
};

struct IntegerCase {
  const char* typed;
  int16_t expected;
  int refusals;  // BELs before the value was taken
};

class IntegerPrompt : public PromptedInput, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerPrompt, TakesOnlyValidIntegers) {
  keys.Type(GetParam().typed);
  EXPECT_EQ(PromptInteger(console, 1, 1, "N: ", LineEnd::End), GetParam().expected);
  EXPECT_EQ(BellsInTranscript(), GetParam().refusals);
  EXPECT_TRUE(keys.ScriptEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerPrompt,
    ::testing::Values(IntegerCase{"12\x1b", 12, 0},          // Esc ends typing as Enter does
                      IntegerCase{"\x1b" "5\r", 5, 1},        // Esc on an empty text is refused
                      IntegerCase{"-32768\r1\r", 1, 1}, IntegerCase{"-32767\r", -32767, 0},
                      IntegerCase{"32767\r", 32767, 0}, IntegerCase{"32768\r7\r", 7, 1},
                      IntegerCase{"1.5\r2\r", 2, 1}, IntegerCase{"\r3\r", 3, 1},
                      IntegerCase{"4x\r", 4, 1},              // the letter only beeps
                      IntegerCase{"+9\r", 9, 0}));

TEST_F(PromptedInput, RealPromptAcceptsDecimalsAndExponents) {
  keys.Type("1.5\r1E3\r");
  EXPECT_EQ(PromptReal(console, 1, 1, "X: ", LineEnd::End), 1.5);
  EXPECT_EQ(PromptReal(console, 1, 2, "X: ", LineEnd::End), 1000.0);
}

TEST_F(PromptedInput, TheTwentyFifthCharacterEndsTyping) {
  keys.Type(std::string(25, '1'));  // no Enter follows
  EXPECT_DOUBLE_EQ(PromptReal(console, 1, 1, "X: ", LineEnd::Stay), 1111111111111111111111111.0);
}

TEST_F(PromptedInput, ARefusedNumberIsClearedAndThePromptStays) {
  keys.Type("1e\r42\r");
  EXPECT_EQ(PromptReal(console, 5, 3, "Value: ", LineEnd::Stay), 42.0);
  EXPECT_EQ(console.Screen().RowText(3).substr(0, 16), "    Value: 42   ");
  EXPECT_EQ(console.WhereX(), 14);  // stays on the line
}

TEST_F(PromptedInput, BackspaceRedrawsTheField) {
  keys.Type("\b12\b3\r");
  EXPECT_EQ(PromptInteger(console, 1, 1, "N: ", LineEnd::End), 13);
  EXPECT_EQ(console.Screen().RowText(1).substr(0, 6), "N: 13 ");
  EXPECT_EQ(console.WhereY(), 2);
}

TEST_F(PromptedInput, ACursorKeyIsRefusedWithABellForEachCode) {
  keys.Press(platform::keys::kRight);  // 0, then scan code 77 ('M'): both refused
  keys.Type("8\r");
  EXPECT_EQ(PromptInteger(console, 1, 1, "N: ", LineEnd::End), 8);
  EXPECT_EQ(BellsInTranscript(), 2);
}

TEST(ParseInteger, KeepsTheSixteenBitRangeWithoutMinus32768) {
  EXPECT_EQ(ParseInteger("-32767"), -32767);
  EXPECT_EQ(ParseInteger("0032767"), 32767);
  EXPECT_FALSE(ParseInteger("-32768"));
  EXPECT_FALSE(ParseInteger("99999999999999999999"));
  EXPECT_FALSE(ParseInteger("-"));
  EXPECT_FALSE(ParseInteger("1e3"));
}

TEST_F(PromptedInput, EditTextRefusesPastTheLimitButStillEdits) {
  std::string text = "abc";
  keys.Type("de");                      // 'e' is refused: the limit is 4
  keys.Press(platform::keys::kLeft);    // a grey cursor key is refused
  keys.Press(platform::keys::Code(224, 0));  // 224 typed as a character code is a character... but the text is full
  keys.Type("\x1b\b\bXY\r");            // Esc is refused; two Backspaces; XY
  EditText(console, true, text, 4);
  EXPECT_EQ(text, "abXY");
  EXPECT_EQ(BellsInTranscript(), 4);
  EXPECT_EQ(console.Screen().RowText(1).substr(0, 5), "abXY ");
}

TEST_F(PromptedInput, EditTextTakesCode224WithoutScanCodeAsACharacter) {
  std::string text;
  keys.Press(platform::keys::Code(224, 0));
  keys.Type("\r");
  EditText(console, true, text, 10);
  EXPECT_EQ(text, "\xCE\xB1");  // the code page's α, in UTF-8
}

// Titles are edited as written: the screen shows the code-page form, Backspace takes whole
// characters, typed ones are added in UTF-8, and a title of code-page bytes stays as it is
// until it is changed.
TEST_F(PromptedInput, EditTextEditsTheTextAsWritten) {
  const std::string degree(1, static_cast<char>(248));
  const struct {
    const char* name;
    std::string before;
    std::string keys;
    int maxLength;
    std::string after;
    std::string shown;
  } cases[] = {
      {"unchanged UTF-8", "Δt in °C", "\r", 80, "Δt in °C", "?t in " + degree + "C"},
      {"whole characters off", "Δt ∑", "\b\b\r", 80, "Δt", "?t"},
      {"typed code-page keys", "T", "\x82\xF8\r", 80, "Té°", "T\x82" + degree},
      {"limit in characters", "ΔΔΔ", "ab\r", 4, "ΔΔΔa", "???a"},
      {"code-page bytes kept", "T " + degree + "C", "\r", 80, "T " + degree + "C", "T " + degree + "C"},
      {"code-page bytes changed", "T " + degree + "C", "\bK\r", 80, "T °K", "T " + degree + "K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScriptedBackend backend(16);
    platform::Console screen(backend);
    backend.Type(c.keys);
    std::string text = c.before;
    EditText(screen, true, text, c.maxLength);
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(screen.Screen().RowText(1).substr(0, c.shown.size() + 1), c.shown + " ");
  }
}

TEST_F(PromptedInput, EditTextShowsTheControlBytesOfAStoredTitle) {
  std::string text = "a\ab\rc";
  keys.Type("\b\r");
  EditText(console, true, text, 80);
  EXPECT_EQ(text, "a\ab\r");
  EXPECT_EQ(console.Screen().RowText(1).substr(0, 5), "a\ab\r ");
  EXPECT_EQ(keys.BellCount(), 0);
}

TEST_F(PromptedInput, EnterKeepsTheTextUnchanged) {
  std::string text = "Title";
  keys.Type("\r");
  EditText(console, true, text, 80);
  EXPECT_EQ(text, "Title");
}

TEST_F(PromptedInput, ClearLineAndBeepAlwaysRings) {
  console.Write("garbage on the line");
  ClearLineAndBeep(console, 3, 1);
  EXPECT_EQ(console.Screen().RowText(1).substr(0, 4), "ga  ");
  EXPECT_EQ(keys.BellCount(), 2);
}

TEST(DetectDisplay, ColourNeedsEightColours) {
  platform::ScriptedBackend mono(2), colour(16);
  platform::Console monoConsole(mono), colourConsole(colour);
  EXPECT_FALSE(DetectDisplay(monoConsole));
  EXPECT_EQ(mono.CursorEndLine(), 6);
  EXPECT_TRUE(DetectDisplay(colourConsole));
  EXPECT_EQ(colour.CursorEndLine(), 19);
}

}  // namespace
}  // namespace console
