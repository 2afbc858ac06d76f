// The pictures of a session (the plot, the interpolation cursor blinking and stepped) as the
// presenter sends them, read back the way a terminal reads them: at every whole multiple each
// picture on the screen is the session's golden (with the cursor where it is drawn), pixel
// for pixel, the partial updates included. The terminal tests photograph the real emulators
// at one multiple; this holds for the others.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/picture_presenter.h"
#include "platform/display/picture_protocol.h"
#include "platform/raster/png_snapshot.h"
#include "support/picture_decoders.h"

namespace platform {
namespace {

Framebuffer Golden(const std::string& name) {
  std::string error;
  auto image = ReadPngSnapshot(std::string(QUORVEL_TEST_DATA_DIR) + "/golden/" + name + ".png", error);
  EXPECT_TRUE(image) << name << ": " << error;
  return image ? *image : Framebuffer();
}

// The picture becomes `next`: only the pixels that differ are written, as drawing does.
void Draw(Framebuffer& picture, const Framebuffer& next) {
  for (int y = 0; y < next.Height(); ++y) {
    for (int x = 0; x < next.Width(); ++x) {
      if (picture.Pixel(x, y) != next.Pixel(x, y)) picture.SetPixel(x, y, next.Pixel(x, y));
    }
  }
}

// A golden with the 13x13 interpolation cursor over it, centred at (x, 240) (none for x < 0).
struct Frame {
  const char* golden;
  int cursorX = -1;
};

Framebuffer Shown(const Frame& frame) {
  Framebuffer image = Golden(frame.golden);
  for (int y = 234; frame.cursorX >= 0 && y <= 246; ++y) {
    for (int x = frame.cursorX - 6; x <= frame.cursorX + 6; ++x) image.XorPixel(x, y, 14);
  }
  return image;
}

decode::Canvas Scaled(const Framebuffer& image, int scale) {
  decode::Canvas canvas(image.Width() * scale, image.Height() * scale);
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) canvas.Set(x, y, image.Pixel(x / scale, y / scale));
  }
  return canvas;
}

struct Case {
  PresenterKind kind;
  const char* name;
  TerminalGeometry terminal;
  int scale;  // 0: shrunk
  KittyPatches patches = KittyPatches::FrameEdits;
};

// The plot, then the cursor blinking, one step right, to sixteen with Ctrl+Right, gone.
const std::vector<Frame>& Session() {
  static const std::vector<Frame> session = {
      {"session_cubic_plot"},          {"session_cursor_start", 320},      {"session_cursor_start"},
      {"session_cursor_right", 321},   {"session_cursor_right"},           {"session_cursor_ctrl_right", 336},
      {"session_cursor_ctrl_right"},   {"session_cubic_plot"}};
  return session;
}

// Each picture of the session sent by the presenter and read back by a terminal that takes
// only images of whole cells (and, where the case says so, ignores kitty's frame edits): what
// it shows after each update is what `expected` says it should.
template <typename Expect>
void Present(const Case& c, Expect expect) {
  SCOPED_TRACE(std::string(c.name) + " on cells of " + std::to_string(c.terminal.cellWidth) + "x" +
               std::to_string(c.terminal.cellHeight));
  decode::Screen screen({.columns = c.terminal.columns,
                         .rows = c.terminal.rows,
                         .cellWidth = c.terminal.cellWidth,
                         .cellHeight = c.terminal.cellHeight,
                         .wholeCells = true,
                         .frameEdits = c.patches == KittyPatches::FrameEdits});
  PicturePresenter presenter({c.kind, BlockGlyphs::Quadrants, 50, c.patches}, c.terminal);
  Framebuffer picture = Shown(Session().front());
  int64_t now = 1000;
  ASSERT_TRUE(screen.Feed(presenter.Begin(picture, now))) << screen.Error();
  for (const Frame& frame : Session()) {
    SCOPED_TRACE(std::string(frame.golden) + " cursor at " + std::to_string(frame.cursorX));
    const Framebuffer expected = Shown(frame);
    Draw(picture, expected);
    now += 100;  // past the interval: the change goes at once
    ASSERT_TRUE(screen.Feed(presenter.Update(picture, now))) << screen.Error();
    const PictureLayout& layout = presenter.Layout();
    // The picture and the colour 0 that fills its last cells.
    const int width = (layout.width + layout.cellWidth - 1) / layout.cellWidth * layout.cellWidth;
    const int height = (layout.height + layout.cellHeight - 1) / layout.cellHeight * layout.cellHeight;
    const decode::Canvas shown =
        screen.Region(layout.column * layout.cellWidth, layout.row * layout.cellHeight, width, height);
    expect(presenter, expected, shown, width, height);
  }
}

// `image` at its place in a width x height canvas of colour 0.
decode::Canvas Padded(const decode::Canvas& image, int width, int height) {
  decode::Canvas canvas(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) canvas.Set(x, y, 0);
  }
  canvas.Draw(image, 0, 0);
  return canvas;
}

TEST(PresentedSession, EveryPictureOfTheSessionIsShownAsItsGoldenAtTheWholeMultiple) {
  // Cells of 8x16: 80x31 holds the picture once above the last row, 160x62 twice. Cells of
  // 10x19 (mlterm's): 64x27 holds it once, its last cells filled below it.
  for (const Case& c : {Case{PresenterKind::Sixel, "sixel", {80, 31, 8, 16, 0, 0}, 1},
                        Case{PresenterKind::Sixel, "sixel", {160, 62, 8, 16, 0, 0}, 2},
                        Case{PresenterKind::Sixel, "sixel", {64, 27, 10, 19, 0, 0}, 1},
                        Case{PresenterKind::Kitty, "kitty", {80, 31, 8, 16, 0, 0}, 1},
                        Case{PresenterKind::Kitty, "kitty", {160, 62, 8, 16, 0, 0}, 2},
                        Case{PresenterKind::Kitty, "kitty", {64, 27, 10, 19, 0, 0}, 1},
                        Case{PresenterKind::Kitty, "kitty, placed patches", {80, 31, 8, 16, 0, 0}, 1,
                             KittyPatches::PlacedImages},
                        Case{PresenterKind::Kitty, "kitty, placed patches", {64, 27, 10, 19, 0, 0}, 1,
                             KittyPatches::PlacedImages}}) {
    Present(c, [&](const PicturePresenter& presenter, const Framebuffer& expected, const decode::Canvas& shown,
                   int width, int height) {
      ASSERT_EQ(presenter.Layout().width, 640 * c.scale);
      ASSERT_EQ(presenter.Layout().height, 480 * c.scale);
      EXPECT_EQ(decode::FirstDifference(shown, Padded(Scaled(expected, c.scale), width, height)), "");
    });
  }
}

// Shrunk (xterm's 6x13 cells, mlterm's 10x19 in a small window), the patches leave on the
// screen what the whole picture of the same state shows, shrunk in the ink order of the first.
TEST(PresentedSession, ShrunkThePatchesShowWhatTheWholePictureShows) {
  for (const Case& c : {Case{PresenterKind::Sixel, "sixel", {80, 25, 6, 13, 0, 0}, 0},
                        Case{PresenterKind::Sixel, "sixel", {50, 20, 10, 19, 0, 0}, 0},
                        Case{PresenterKind::Kitty, "kitty", {50, 20, 10, 19, 0, 0}, 0},
                        Case{PresenterKind::Kitty, "kitty, placed patches", {50, 20, 10, 19, 0, 0}, 0,
                             KittyPatches::PlacedImages}}) {
    Present(c, [&](const PicturePresenter& presenter, const Framebuffer& expected, const decode::Canvas& shown,
                   int width, int height) {
      const auto fresh = MakePictureProtocol(c.kind, BlockGlyphs::Quadrants, c.patches);
      EXPECT_EQ(fresh->Layout(640, 480, c.terminal), presenter.Layout());
      const std::vector<TextRun> noText;
      const std::vector<PixelRect> noMarks;
      const InkOrder ink = InkOrderOf(Shown(Session().front()));
      const Framebuffer whole = fresh->Picture({expected, noText, noMarks, ink});
      EXPECT_EQ(decode::FirstDifference(shown, Padded(decode::Canvas::Of(whole), width, height)), "");
    });
  }
}

}  // namespace
}  // namespace platform
