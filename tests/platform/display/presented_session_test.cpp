// The pictures of a session (the plot, the interpolation cursor blinking and stepped) as the
// presenter sends them, read back the way a terminal reads them: at every whole multiple each
// picture on the screen is the session's golden (with the cursor where it is drawn), pixel
// for pixel, the partial updates included. The terminal tests photograph the real emulators
// at one multiple; this holds for the others.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/picture_presenter.h"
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
  int scale;
};

TEST(PresentedSession, EveryPictureOfTheSessionIsShownAsItsGoldenAtTheWholeMultiple) {
  // The plot, then the cursor blinking, one step right, to sixteen with Ctrl+Right, gone.
  const std::vector<Frame> session = {
      {"session_cubic_plot"},          {"session_cursor_start", 320},      {"session_cursor_start"},
      {"session_cursor_right", 321},   {"session_cursor_right"},           {"session_cursor_ctrl_right", 336},
      {"session_cursor_ctrl_right"},   {"session_cubic_plot"}};
  // Cells of 8x16: 80x31 holds the picture once above the last row, 160x62 twice.
  for (const Case& c : {Case{PresenterKind::Sixel, "sixel", {80, 31, 8, 16, 0, 0}, 1},
                        Case{PresenterKind::Sixel, "sixel", {160, 62, 8, 16, 0, 0}, 2},
                        Case{PresenterKind::Kitty, "kitty", {80, 31, 8, 16, 0, 0}, 1},
                        Case{PresenterKind::Kitty, "kitty", {160, 62, 8, 16, 0, 0}, 2}}) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.scale) + "x");
    decode::Screen screen({.columns = c.terminal.columns, .rows = c.terminal.rows, .cellWidth = 8, .cellHeight = 16});
    PicturePresenter presenter({c.kind, BlockGlyphs::Quadrants, 50}, c.terminal);
    Framebuffer picture = Shown(session.front());
    int64_t now = 1000;
    ASSERT_TRUE(screen.Feed(presenter.Begin(picture, now))) << screen.Error();
    const PictureLayout& layout = presenter.Layout();
    ASSERT_EQ(layout.width, 640 * c.scale);
    ASSERT_EQ(layout.height, 480 * c.scale);
    for (const Frame& frame : session) {
      SCOPED_TRACE(std::string(frame.golden) + " cursor at " + std::to_string(frame.cursorX));
      const Framebuffer expected = Shown(frame);
      Draw(picture, expected);
      now += 100;  // past the interval: the change goes at once
      ASSERT_TRUE(screen.Feed(presenter.Update(picture, now))) << screen.Error();
      const decode::Canvas shown = screen.Region(layout.column * layout.cellWidth, layout.row * layout.cellHeight,
                                                 layout.width, layout.height);
      EXPECT_EQ(decode::FirstDifference(shown, Scaled(expected, c.scale)), "");
    }
  }
}

}  // namespace
}  // namespace platform
