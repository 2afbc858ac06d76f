#include "platform/text/console.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/halt.h"
#include "platform/text/key_codes.h"
#include "platform/text/scripted_backend.h"

namespace platform {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  ScriptedBackend keys;
  Console console{keys};
};

TEST_F(ConsoleTest, ExtendedKeysArriveAsZeroThenScanCode) {
  keys.Press(keys::kRight);
  keys.Press(keys::FunctionKey(1));
  keys.Type("a");
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), keys::scan::kRight);
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), keys::scan::kF1);
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_FALSE(console.KeyPressed());
}

// Keys typed together are taken as they wait, nothing drawn in between.
TEST(Console, WaitingKeysAreTakenWithoutDrawing) {
  struct CountingBackend : ScriptedBackend {
    int shows = 0;
    void Show(const TextScreen& screen) override {
      ++shows;
      ScriptedBackend::Show(screen);
    }
  } keys;
  Console console{keys};
  keys.PressAhead(keys::kRight);
  keys.TypeAhead("Q");
  std::vector<std::optional<uint8_t>> taken;
  for (int i = 0; i < 4; ++i) taken.push_back(console.ReadWaitingKey());
  EXPECT_EQ(taken, (std::vector<std::optional<uint8_t>>{0, keys::scan::kRight, 'Q', std::nullopt}));
  EXPECT_EQ(keys.shows, 0);
  // A key typed only once the program waits is not waiting before; a cursor key's scan code
  // still waits after a ReadKey of its first half.
  keys.Press(keys::kLeft);
  EXPECT_FALSE(console.KeyWaiting());
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadWaitingKey(), keys::scan::kLeft);
}

TEST_F(ConsoleTest, TheEnhancedServiceTellsGreyKeysApart) {
  keys.Press(keys::kLeft);
  keys.Press(keys::kLeft);
  EXPECT_EQ(console.ReadKeyCode(true), keys::Code(0xE0, keys::scan::kLeft));
  EXPECT_EQ(console.ReadKeyCode(false), keys::Code(0, keys::scan::kLeft));
}

TEST_F(ConsoleTest, CtrlBreakEndsTheProgramAtTheNextRead) {
  keys.PressBreak();
  try {
    console.ReadKey();
    FAIL() << "no halt";
  } catch (const Halt& halt) {
    EXPECT_EQ(halt.exitCode, exit_code::kCtrlBreak);
  }
}

TEST_F(ConsoleTest, CtrlBreakWithCheckingOffIsDropped) {
  console.SetBreakChecking(false);
  keys.PressBreak();
  keys.Type("x");
  EXPECT_EQ(console.ReadKey(), 'x');
}

TEST_F(ConsoleTest, ReadLineEchoesEditsAndStopsAtTheLimit) {
  keys.Type("abc\bde");
  keys.Press(keys::kUp);
  keys.Type("fg\r");
  EXPECT_EQ(console.ReadLine(4), "abde");
  EXPECT_EQ(console.Screen().RowText(1).substr(0, 5), "abde ");
  EXPECT_EQ(console.WhereY(), 2);
}

TEST_F(ConsoleTest, DelayMovesOnlyTheFakeClock) {
  const auto before = keys.NowMilliseconds();
  console.Delay(2000);
  EXPECT_EQ(keys.NowMilliseconds() - before, 2000);
}

TEST_F(ConsoleTest, WaitingOnAnEmptyScriptFailsTheTestInsteadOfHanging) {
  EXPECT_THROW(console.ReadKey(), ScriptExhausted);
  EXPECT_THROW(
      {
        while (!console.KeyPressed()) {
        }
      },
      ScriptExhausted);
}

// Text written in graphics mode goes to the sink, at teletype positions.
class RecordingSink : public GraphicsTextSink {
 public:
  int TextColumns() const override { return 80; }
  int TextRows() const override { return 30; }
  void PutGlyph(int column, int row, uint8_t ch, uint8_t colour) override {
    glyphs += std::to_string(column) + "," + std::to_string(row) + ":" + static_cast<char>(ch) + "/" +
              std::to_string(colour) + " ";
  }
  void ClearCells(int row, int from, int to) override {
    glyphs += "clear" + std::to_string(row) + ":" + std::to_string(from) + "-" + std::to_string(to) + " ";
  }
  std::string glyphs;
};

TEST_F(ConsoleTest, GraphicsModeTextGoesToTheSink) {
  RecordingSink sink;
  console.TextColor(14);
  console.EnterGraphicsText(&sink);
  console.GotoXY(3, 28);
  console.Write("ab\r\nc");
  console.ClearToEndOfLine();
  EXPECT_EQ(sink.glyphs, "3,28:a/14 4,28:b/14 1,29:c/14 clear29:2-80 ");
  EXPECT_EQ(console.WhereY(), 29);
  console.LeaveGraphicsText();
  console.Write("z");
  EXPECT_EQ(console.Screen().At(1, 1).ch, 'z');
}

// Text from outside the program: its control bytes are glyphs, in text and in graphics mode.
TEST_F(ConsoleTest, WriteGlyphsShowsControlBytesInsteadOfObeyingThem) {
  console.GotoXY(1, 2);
  console.WriteGlyphs("a\r\n\b\a\x1b" "b");
  EXPECT_EQ(console.Screen().RowText(2).substr(0, 8), "a\r\n\b\a\x1b" "b ");
  EXPECT_EQ(console.WhereX(), 8);
  EXPECT_EQ(console.WhereY(), 2);
  EXPECT_EQ(keys.BellCount(), 0);
  console.Write("\r\a");  // the program's own control bytes are still obeyed
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(keys.BellCount(), 1);

  RecordingSink sink;
  console.EnterGraphicsText(&sink);
  console.GotoXY(79, 1);
  console.WriteGlyphs("\r\n\a");
  EXPECT_EQ(sink.glyphs, "79,1:\r/7 80,1:\n/7 1,2:\a/7 ");
  EXPECT_EQ(keys.BellCount(), 1);
}

}  // namespace
}  // namespace platform
