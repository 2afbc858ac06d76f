// The picture protocols with the screen's text layer: nothing changes at a whole multiple;
// shrunk, the words are whole glyphs or characters, patches follow the text as it changes,
// and marks are whole cells.

#include "platform/display/picture_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/picture_presenter.h"
#include "platform/display/protocol_parts.h"
#include "platform/raster/graphics.h"
#include "platform/text/console.h"
#include "platform/text/scripted_backend.h"
#include "support/graphics_screen.h"
#include "support/terminal_screen.h"

namespace platform {
namespace {

// A small plot: a blue area, an axis, tick labels, a title up the left side and a read-out
// written as console text.
class ScreenWithText {
 public:
  ScreenWithText() : console_(backend_) {
    graphics_.AttachConsole(&console_);
    graphics_.Initialise("");
    graphics_.SetFillStyle(fill_style::kSolid, 1);
    graphics_.Bar(60, 40, 600, 440);
    graphics_.SetColor(15);
    graphics_.Line(60, 240, 600, 240);
    graphics_.SetTextJustify(text_style::kCentre, text_style::kTop);
    for (int i = 0; i <= 7; ++i) graphics_.OutTextXY(60 + i * 77, 250, std::to_string(i * 2) + ".0");
    graphics_.SetColor(14);
    graphics_.SetTextStyle(text_style::kDefaultFont, text_style::kVertical, 1);
    graphics_.SetTextJustify(text_style::kCentre, text_style::kCentre);
    graphics_.OutTextXY(20, 240, "Signal");
    ReadOut("5.0");
    pixels_.ResetDamage();
  }

  void ReadOut(const std::string& value) {
    console_.GotoXY(10, 2);
    console_.Write(" X = " + value);
    console_.ClearToEndOfLine();
  }
  void ToggleCursor() { graphics_.PutImage(300, 140, Image{13, 13, std::vector<uint8_t>(169, 14)}, PutMode::Xor); }

  Framebuffer& Pixels() { return pixels_; }
  const TextLayer& Text() const { return graphics_.Text(); }

  // The frame of the screen now, to `use`.
  template <class Use>
  auto WithFrame(Use&& use) {
    const std::vector<TextRun> runs = Text().Runs();
    const InkOrder ink = InkOrderOf(pixels_);
    return use(PictureFrame{pixels_, runs, Text().Marks(), ink});
  }

  std::string Whole(PictureProtocol& protocol, const TerminalGeometry& terminal) {
    protocol.Layout(640, 480, terminal);
    return WithFrame([&](const PictureFrame& frame) { return protocol.Whole(frame); });
  }
  std::string Patch(PictureProtocol& protocol) {
    const PixelRect changed = pixels_.Damage();
    pixels_.ResetDamage();
    return WithFrame([&](const PictureFrame& frame) { return protocol.Patch(frame, {changed}); });
  }
  Framebuffer Picture(PictureProtocol& protocol) {
    return WithFrame([&](const PictureFrame& frame) { return protocol.Picture(frame); });
  }

 private:

  ScriptedBackend backend_;
  Console console_;
  scenario::GraphicsScreen screen_;
  Framebuffer& pixels_ = screen_.framebuffer;
  Graphics& graphics_ = screen_.graphics;
};

constexpr TerminalGeometry kWholeCells{80, 31, 8, 16, 0, 0};   // 640x480 once
constexpr TerminalGeometry kXterm{80, 25, 6, 13, 0, 0};        // shrunk to 416x312
constexpr TerminalGeometry kBlocks{80, 25, 0, 0, 0, 0};        // 64x24 cells of quadrants

TEST(PictureProtocol, AtAWholeMultipleTheTextChangesNothing) {
  for (PresenterKind kind : {PresenterKind::Kitty, PresenterKind::Sixel}) {
    ScreenWithText screen;
    const auto withText = MakePictureProtocol(kind, BlockGlyphs::Quadrants);
    const std::string whole = screen.Whole(*withText, kWholeCells);
    EXPECT_EQ(screen.Picture(*withText), screen.Pixels());
    const auto plain = MakePictureProtocol(kind, BlockGlyphs::Quadrants);
    plain->Layout(640, 480, kWholeCells);
    const std::vector<TextRun> none;
    const std::vector<PixelRect> noMarks;
    const InkOrder ink = InkOrderOf(screen.Pixels());
    EXPECT_EQ(whole, plain->Whole({screen.Pixels(), none, noMarks, ink})) << static_cast<int>(kind);
  }
}

TEST(PictureProtocol, AShrunkPictureIsPaddedWithColourZeroToWholeCells) {
  ScreenWithText screen;
  const auto sixel = MakePictureProtocol(PresenterKind::Sixel, BlockGlyphs::Quadrants);
  ASSERT_EQ(sixel->Layout(640, 480, kXterm).width, 416);
  Framebuffer blue(640, 480);
  blue.Fill(blue.Bounds(), 1);
  const std::vector<TextRun> none;
  const std::vector<PixelRect> noMarks;
  const InkOrder ink = InkOrderOf(blue);
  const Framebuffer picture = sixel->Picture({blue, none, noMarks, ink});
  ASSERT_EQ(picture.Width(), 420);
  for (int x = 0; x < 420; ++x) EXPECT_EQ(picture.Pixel(x, 100), x < 416 ? 1 : 0) << x;
}

// Shrunk, or in blocks, a title up the side comes close to the tick labels right-aligned
// beside it; it must not lie over them (it hid the minus of "-1000.0", which then read 1000.0).
TEST(PictureProtocol, AShrunkTitleUpTheSideLeavesTheTickLabelsWhole) {
  scenario::GraphicsScreen screen;
  Graphics& graphics = screen.graphics;
  graphics.Initialise("");
  graphics.SetColor(15);
  graphics.SetTextJustify(text_style::kRight, text_style::kCentre);
  for (int i = 0; i <= 4; ++i) graphics.OutTextXY(88, 80 + i * 80, std::to_string(-1000 * i) + ".0");
  graphics.SetColor(14);
  graphics.SetTextStyle(text_style::kDefaultFont, text_style::kVertical, 1);
  graphics.SetTextJustify(text_style::kCentre, text_style::kCentre);
  graphics.OutTextXY(20, 240, "Dependent Variable F(X)");
  const std::vector<TextRun> runs = graphics.Text().Runs();
  const std::vector<PixelRect> noMarks;
  const PictureFrame frame{screen.framebuffer, runs, noMarks, InkOrderOf(screen.framebuffer)};
  for (PresenterKind kind : {PresenterKind::Kitty, PresenterKind::Sixel, PresenterKind::Blocks}) {
    const auto protocol = MakePictureProtocol(kind, BlockGlyphs::Quadrants);
    const PictureLayout layout = protocol->Layout(640, 480, kind == PresenterKind::Blocks ? kBlocks : kXterm);
    const std::vector<PlacedText> placed = protocol->PlaceText(frame);
    ASSERT_EQ(placed.size(), runs.size());
    for (std::size_t a = 0; a < placed.size(); ++a) {
      EXPECT_GE(placed[a].area.left, 0);
      EXPECT_LT(placed[a].area.right, layout.width);
      for (std::size_t b = a + 1; b < placed.size(); ++b) {
        EXPECT_TRUE(Intersection(placed[a].area, placed[b].area).Empty())
            << "'" << placed[a].run.text << "' over '" << placed[b].run.text << "'";
        // In blocks a blank cell between the title and each label.
        if (kind == PresenterKind::Blocks && placed[a].downwards) {
          EXPECT_GT(placed[b].area.left, placed[a].area.right + layout.cellWidth) << placed[b].run.text;
        }
      }
    }
  }
}

// Labels too close for the cells: the origin's second label gives way, then every second
// label of a row of them, until each keeps a blank cell from the next.
TEST(PictureProtocol, BlockLabelsThatWouldTouchGiveWayByRank) {
  scenario::GraphicsScreen screen;
  Graphics& graphics = screen.graphics;
  graphics.Initialise("");
  graphics.SetColor(15);
  graphics.SetTextJustify(text_style::kRight, text_style::kCentre);
  graphics.OutTextXY(88, 448, "2.0E+0000");  // the Y axis's lowest label, at the origin
  graphics.SetTextJustify(text_style::kCentre, text_style::kTop);
  for (int i = 0; i < 8; ++i) graphics.OutTextXY(90 + i * 70, 444, "1.0E+000" + std::to_string(i));
  graphics.OutTextXY(320, 470, "Independent Variable X");
  const std::vector<TextRun> runs = graphics.Text().Runs();
  const std::vector<PixelRect> noMarks;
  const PictureFrame frame{screen.framebuffer, runs, noMarks, InkOrderOf(screen.framebuffer)};
  const auto blocks = MakePictureProtocol(PresenterKind::Blocks, BlockGlyphs::Quadrants);
  blocks->Layout(640, 480, kBlocks);
  std::vector<std::string> kept;
  for (const PlacedText& p : blocks->PlaceText(frame)) kept.push_back(p.run.text);
  // The Y label stays; the X label at the origin, then every second of the rest, give way.
  EXPECT_EQ(kept, (std::vector<std::string>{"2.0E+0000", "1.0E+0001", "1.0E+0003", "1.0E+0005", "1.0E+0007",
                                            "Independent Variable X"}));
  const auto rows = support::ScreenOf(blocks->Whole(frame), 80, 25);
  EXPECT_NE(rows[22].find(U"2.0E+0000 "), std::u32string::npos);
}

// Each step of the interpolation cursor writes another read-out: shrunk, the patch covers
// the read-out where it is drawn at whole pixels, and shown after the whole picture it gives
// what the whole picture of the new state gives.
TEST(PictureProtocol, PatchesFollowTheReadOutAsItChanges) {
  for (const TerminalGeometry& terminal : {kBlocks, TerminalGeometry{160, 50, 0, 0, 0, 0}}) {
    ScreenWithText screen;
    const auto blocks = MakePictureProtocol(PresenterKind::Blocks, BlockGlyphs::Quadrants);
    std::string shown = screen.Whole(*blocks, terminal);
    for (const char* value : {"5.1", "15.25", "7"}) {
      screen.ReadOut(value);
      shown += screen.Patch(*blocks);
      const auto fresh = MakePictureProtocol(PresenterKind::Blocks, BlockGlyphs::Quadrants);
      EXPECT_EQ(support::ScreenOf(shown, terminal.columns, terminal.rows),
                support::ScreenOf(screen.Whole(*fresh, terminal), terminal.columns, terminal.rows))
          << value;
    }
  }
}

TEST(PictureProtocol, BlocksWriteTheWordsWhereTheirAnchorsFall) {
  ScreenWithText screen;
  const auto blocks = MakePictureProtocol(PresenterKind::Blocks, BlockGlyphs::Quadrants);
  const auto rows = support::ScreenOf(screen.Whole(*blocks, kBlocks), 80, 25);
  // 64 columns of 10 pixels from column 8, 24 rows of 20 pixels: the labels, centred on
  // x = 60 + 77 i, on the row of their middle (y = 253).
  const std::u32string labels = rows[12].substr(8, 64);
  EXPECT_EQ(labels.find(U"0.0"), 6u - 1);
  EXPECT_EQ(labels.find(U"2.0"), 13u - 1);
  EXPECT_EQ(labels.find(U"14.0"), 59u - 2);
  // "Signal" down the column of its middle (x = 19), centred on y = 240 (row 12).
  std::u32string down;
  for (int r = 12 - 3; r < 12 + 3; ++r) down += rows[r][8 + 1];
  EXPECT_EQ(down, U"Signal");
  // The read-out from x = 80 (its leading blank left out), on the row of y = 23.
  EXPECT_EQ(rows[1].substr(8 + 8, 7), U"X = 5.0");
}

// The interpolation cursor in blocks: the cells it covers in inverted colours, on and off
// with each blink, whatever the size.
TEST(PictureProtocol, BlocksShowAMarkAsInvertedCells) {
  ScreenWithText screen;
  const auto blocks = MakePictureProtocol(PresenterKind::Blocks, BlockGlyphs::Quadrants);
  screen.Whole(*blocks, kBlocks);
  screen.ToggleCursor();
  const std::string on = screen.Patch(*blocks);
  // The blue (1) of the plot under the mark becomes yellow (14): background 103.
  EXPECT_NE(on.find(";103m"), std::string::npos) << on;
  screen.ToggleCursor();
  const std::string off = screen.Patch(*blocks);
  EXPECT_EQ(off.find(";103m"), std::string::npos) << off;
  EXPECT_FALSE(off.empty());
}

TEST(PictureProtocol, ACrashTakesAwayWhatEachProtocolShowed) {
  EXPECT_EQ(MakePictureProtocol(PresenterKind::Kitty, BlockGlyphs::Quadrants)->CrashBytes(),
            "\x1b_Ga=d,d=I,i=31,q=2\x1b\\\x1b[0m\x1b[H\x1b[2J");
  EXPECT_EQ(MakePictureProtocol(PresenterKind::Sixel, BlockGlyphs::Quadrants)->CrashBytes(),
            "\x1b[?8452l\x1b[0m\x1b[H\x1b[2J");
  EXPECT_EQ(MakePictureProtocol(PresenterKind::Blocks, BlockGlyphs::HalfBlocks)->CrashBytes(), "\x1b[0m\x1b[H\x1b[2J");
}

// The plot's bells: the changed picture goes at once, whatever the interval.
TEST(PictureProtocol, AFlushSendsTheChangeBeforeItsInterval) {
  ScreenWithText screen;
  PicturePresenter presenter({PresenterKind::Blocks, BlockGlyphs::Quadrants, 50}, kBlocks, &screen.Text());
  const std::string first = presenter.Begin(screen.Pixels(), 1000);
  screen.ReadOut("6.5");
  EXPECT_EQ(presenter.Update(screen.Pixels(), 1010), "");
  const std::string flushed = presenter.Flush(screen.Pixels(), 1011);
  EXPECT_NE(support::ScreenOf(first + flushed, 80, 25)[1].find(U"X = 6.5"), std::u32string::npos);
  EXPECT_FALSE(presenter.DueAt());
}

}  // namespace
}  // namespace platform
