#include "platform/display/picture_presenter.h"

#include <gtest/gtest.h>

#include "platform/display/kitty_encoder.h"

namespace platform {
namespace {

// 80x30 cells of 8x16: a 640x480 picture fits once above the last row.
constexpr TerminalGeometry kTerminal{80, 31, 8, 16, 0, 0};

Framebuffer Plot() {
  Framebuffer picture(640, 480);
  picture.Fill({40, 30, 600, 450}, 1);
  picture.Fill({40, 240, 600, 240}, 15);
  picture.ResetDamage();
  return picture;
}

void ToggleCursor(Framebuffer& picture, int left = 200) {
  for (int y = 100; y < 113; ++y) {
    for (int x = left; x < left + 13; ++x) picture.XorPixel(x, y, 14);
  }
}

TEST(PicturePresenter, BeginSendsTheWholePictureAndChangesWaitForTheInterval) {
  Framebuffer picture = Plot();
  PicturePresenter presenter({PresenterKind::Sixel, BlockGlyphs::Quadrants, 50}, kTerminal);
  const std::string first = presenter.Begin(picture, 1000);
  EXPECT_EQ(first.rfind("\x1b[0;40m\x1b[2J\x1b[0m\x1b[?8452h\x1b" "7\x1b[1;1H\x1bP0;1;0q\"1;1;640;480", 0), 0u);
  EXPECT_TRUE(picture.Damage().Empty());
  EXPECT_EQ(presenter.Update(picture, 1010), "");  // nothing changed

  ToggleCursor(picture);
  EXPECT_EQ(presenter.Update(picture, 1020), "");  // too soon: it waits
  EXPECT_EQ(presenter.DueAt(), 1050);
  const std::string tile = presenter.Update(picture, 1050);
  // Cells 25..26 x 6..7 (0-based): a 16x32 sixel tile at row 7, column 26, ending where the
  // cells end (its last band two rows high).
  EXPECT_EQ(tile.rfind("\x1b" "7\x1b[7;26H\x1bP0;1;0q\"1;1;16;32", 0), 0u) << tile.substr(0, 40);
  EXPECT_FALSE(presenter.DueAt());
}

// The interpolation cursor: drawn, 20 ms, taken away, drawn again at once. Each state is
// shown in turn, at most every 50 ms, so the cursor blinks, and idle it costs little.
TEST(PicturePresenter, AFastBlinkIsShownAsABlinkOfOnlyTheChangedCells) {
  for (PresenterKind kind : {PresenterKind::Kitty, PresenterKind::Sixel, PresenterKind::Blocks}) {
    Framebuffer picture = Plot();
    PicturePresenter presenter({kind, BlockGlyphs::Quadrants, 50}, kTerminal);
    presenter.Begin(picture, 0);
    std::vector<bool> shownWithCursor;
    std::size_t bytes = 0;
    bool cursorOn = false;
    for (int64_t now = 0; now < 2000; now += 20) {
      ToggleCursor(picture);  // on, then the 20 ms delay
      cursorOn = true;
      std::string out = presenter.Update(picture, now);
      if (!out.empty()) shownWithCursor.push_back(cursorOn);
      bytes += out.size();
      ToggleCursor(picture);  // off, then the key poll
      cursorOn = false;
      out = presenter.Update(picture, now + 20);
      if (!out.empty()) shownWithCursor.push_back(cursorOn);
      bytes += out.size();
    }
    ASSERT_GE(shownWithCursor.size(), 20u) << static_cast<int>(kind);
    for (std::size_t i = 1; i < shownWithCursor.size(); ++i) {
      EXPECT_NE(shownWithCursor[i], shownWithCursor[i - 1]) << "update " << i;
    }
    EXPECT_LT(bytes / 2, 4000u) << "bytes per second, kind " << static_cast<int>(kind);
  }
}

// An arrow key moves the cursor 15 pixels (two cells) while it blinks: the new place is on
// the screen within one interval.
TEST(PicturePresenter, AMovedCursorIsShownWithinOneInterval) {
  Framebuffer picture = Plot();
  PicturePresenter presenter({PresenterKind::Sixel, BlockGlyphs::Quadrants, 50}, kTerminal);
  presenter.Begin(picture, 0);
  int64_t now = 0;
  for (; now < 500; now += 20) {
    ToggleCursor(picture);
    presenter.Update(picture, now);
    ToggleCursor(picture);
    presenter.Update(picture, now + 20);
  }
  const int64_t keyAt = now;
  std::string sent;
  for (; now <= keyAt + 50; now += 20) {
    ToggleCursor(picture, 215);
    sent += presenter.Update(picture, now);
    ToggleCursor(picture, 215);
    sent += presenter.Update(picture, now + 20);
    if (const auto due = presenter.DueAt(); due && *due <= keyAt + 50) sent += presenter.Update(picture, *due);
  }
  // Cells 26..28 (0-based) hold x 215..227: the tile starts at column 27 (1-based).
  EXPECT_NE(sent.find("\x1b[7;27H"), std::string::npos);
}

TEST(PicturePresenter, KittyEditsTheChangedRectangleInPlace) {
  Framebuffer picture = Plot();
  PicturePresenter presenter({PresenterKind::Kitty, BlockGlyphs::Quadrants, 50}, kTerminal);
  presenter.Begin(picture, 0);
  picture.SetPixel(300, 200, 12);
  const std::string edit = presenter.Update(picture, 100);
  // The whole 8x16 cell of the pixel goes.
  const Framebuffer cell = Resample(picture, 640, 480, {296, 192, 303, 207}, InkOrderOf(picture));
  EXPECT_EQ(edit, EncodeKittyEdit(cell, 296, 192, VgaPalette(), kKittyImageId));
  EXPECT_EQ(presenter.End(), EncodeKittyDelete(kKittyImageId) + "\x1b[0;40m\x1b[2J\x1b[0m");
  EXPECT_FALSE(presenter.Showing());
}

TEST(PicturePresenter, AShrunkPictureGoesWholeWhenMuchChangedAndTheInkOrderWithIt) {
  Framebuffer picture(64, 48);
  picture.Fill({0, 0, 63, 47}, 1);
  picture.Fill({0, 0, 63, 20}, 0);  // 0 rarer than 1
  picture.ResetDamage();
  const TerminalGeometry small{20, 13, 1, 2, 0, 0};  // 12 rows of 1:2 cells
  PicturePresenter presenter({PresenterKind::Blocks, BlockGlyphs::Quadrants, 50}, small);
  const std::string whole = presenter.Begin(picture, 0);
  picture.Fill({0, 21, 63, 40}, 0);  // now 1 is the rarer
  const std::string update = presenter.Update(picture, 100);
  PicturePresenter fresh({PresenterKind::Blocks, BlockGlyphs::Quadrants, 50}, small);
  EXPECT_EQ("\x1b[0;40m\x1b[2J\x1b[0m" + update, fresh.Begin(picture, 100));
}

// Two colours of nearly equal count, shrunk: the blinking cursor tips their order back and
// forth, and still only its cells go with each blink.
TEST(PicturePresenter, ABlinkThatTipsTheInkOrderSendsOnlyItsCells) {
  Framebuffer picture(640, 480);
  picture.Fill({0, 100, 639, 199}, 1);  // 64000 pixels
  picture.Fill({0, 200, 639, 299}, 2);
  picture.Fill({0, 299, 99, 299}, 0);  // 63900: the cursor over colour 1 (1 ^ 14 = 15) tips them
  picture.ResetDamage();
  const InkOrder before = InkOrderOf(picture);
  ToggleCursor(picture, 300);
  ASSERT_NE(InkOrderOf(picture), before);
  ToggleCursor(picture, 300);
  PicturePresenter presenter({PresenterKind::Sixel, BlockGlyphs::Quadrants, 50}, {80, 25, 6, 13, 0, 0});
  presenter.Begin(picture, 0);
  ASSERT_EQ(presenter.Layout().width, 416);
  int updates = 0;
  for (int64_t now = 100; now < 2000; now += 60) {
    ToggleCursor(picture, 300);
    const std::string sent = presenter.Update(picture, now);
    updates += !sent.empty();
    EXPECT_EQ(sent.find("\"1;1;420;312"), std::string::npos) << "the whole picture at " << now;
  }
  EXPECT_GT(updates, 20);
}

TEST(PicturePresenter, ResizeSendsThePictureAgainAtTheNewSize) {
  Framebuffer picture = Plot();
  PicturePresenter presenter({PresenterKind::Sixel, BlockGlyphs::Quadrants, 50}, kTerminal);
  presenter.Begin(picture, 0);
  const std::string out = presenter.Resize(picture, {80, 25, 6, 13, 0, 0}, 10);
  // 416 pixels, sent padded to whole cells of 6.
  EXPECT_NE(out.find("\"1;1;420;312"), std::string::npos);
  EXPECT_EQ(presenter.Layout().width, 416);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Changes far apart (the cursor's old place, its new one, the read-out) go as patches of their
// own, whole cells each; changes scattered all over go as one.
TEST(PicturePresenter, ChangesFarApartGoAsPatchesOfTheirOwn) {
  for (PresenterKind kind : {PresenterKind::Kitty, PresenterKind::Sixel}) {
    const std::string patch = kind == PresenterKind::Kitty ? "a=f,r=1,X=1" : "\x1bP";  // a first chunk
    Framebuffer picture = Plot();
    PicturePresenter presenter({kind, BlockGlyphs::Quadrants, 50}, kTerminal);
    presenter.Begin(picture, 0);
    ToggleCursor(picture, 100);
    ToggleCursor(picture, 400);
    picture.SetPixel(500, 20, 14);
    const std::string three = presenter.Update(picture, 100);
    EXPECT_EQ(Count(three, patch), 3u) << static_cast<int>(kind);
    for (int i = 0; i < 200; ++i) picture.XorPixel(i * 37 % 640, i * 53 % 480, 9);
    const std::string scattered = presenter.Update(picture, 200);
    EXPECT_EQ(Count(scattered, patch), 1u) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace platform
