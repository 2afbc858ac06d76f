// The words of the session's plot as the terminals get them when the picture is shown smaller
// than the screen: every tick label, title and the interpolation read-out drawn at whole font
// pixels, or written as terminal characters in block pictures, never resampled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/display/picture_protocol.h"
#include "platform/raster/png_snapshot.h"
#include "scenario/scenario_harness.h"
#include "support/terminal_screen.h"

namespace scenario {
namespace {

// The keys of the session the terminal tests run too (see session_pictures_test.cpp).
constexpr char kLoadAndFit[] = "\rFcubic\rnCL3\rN\x1b";
constexpr char kPlot[] = "G\r\r";
constexpr char kInterpolate[] = "\x1b" "CIG\r";

struct Session {
  Scenario s;
  explicit Session(const std::string& keys) {
    WriteFileBytes(s.directory.Path() / "cubic.dat", ReadFileBytes(QUORVEL_SOURCE_DIR "/share/samples/cubic.dat"));
    s.Type(keys);
    EXPECT_FALSE(s.Run());
    EXPECT_TRUE(s.keys.GraphicsMode());
  }
  const platform::Framebuffer& Pixels() const { return s.program.framebuffer; }
  std::vector<platform::TextRun> Runs() const { return s.program.graphics.Text().Runs(); }
};

// One protocol's view of a session's screen.
struct Shown {
  std::unique_ptr<platform::PictureProtocol> protocol;
  platform::PictureLayout layout;
  std::vector<platform::PlacedText> placed;
  platform::Framebuffer picture{1, 1};
  std::string whole;
};

Shown ShowSession(const Session& session, platform::PresenterKind kind, const platform::TerminalGeometry& terminal) {
  Shown shown;
  shown.protocol = platform::MakePictureProtocol(kind, platform::BlockGlyphs::Quadrants);
  const std::vector<platform::TextRun> runs = session.Runs();
  const std::vector<platform::PixelRect> marks = session.s.program.graphics.Text().Marks();
  const platform::InkOrder ink = platform::InkOrderOf(session.Pixels());
  const platform::PictureFrame frame{session.Pixels(), runs, marks, ink};
  shown.layout = shown.protocol->Layout(640, 480, terminal);
  shown.placed = shown.protocol->PlaceText(frame);
  shown.picture = shown.protocol->Picture(frame);
  shown.whole = shown.protocol->Whole(frame);
  if (const char* dir = std::getenv("QUORVEL_TEXT_LAYER_DUMP")) {
    std::string error;
    platform::WritePngSnapshot(shown.picture,
                               std::string(dir) + "/" + std::to_string(shown.layout.width) + ".png", error);
  }
  return shown;
}

// A character's cell in the picture: its pixels of the run's colour, row by row.
std::vector<bool> GlyphAt(const platform::Framebuffer& picture, int left, int top, int width, int height,
                          uint8_t colour) {
  std::vector<bool> bits;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) bits.push_back(picture.Pixel(x, y) == colour);
  }
  return bits;
}

// Horizontal runs drawn in the picture: each character the same bitmap wherever it stands,
// different characters different ones.
void ExpectWholeGlyphs(const Shown& shown) {
  std::map<std::pair<platform::TextFace, char>, std::vector<bool>> seen;
  int characters = 0;
  for (const platform::PlacedText& p : shown.placed) {
    if (p.column >= 0 || p.run.upwards) continue;
    const platform::BitmapFont& font = platform::FontOf(p.run.face);
    for (std::size_t i = 0; i < p.run.text.size(); ++i) {
      const char ch = p.run.text[i];
      if (ch == ' ') continue;
      const auto bits = GlyphAt(shown.picture, p.left + static_cast<int>(i) * font.cellWidth, p.top, font.cellWidth,
                                font.cellHeight, p.run.colour);
      ++characters;
      const auto [it, added] = seen.emplace(std::pair(p.run.face, ch), bits);
      EXPECT_TRUE(added || it->second == bits) << "'" << ch << "' of '" << p.run.text << "' looks otherwise here";
    }
  }
  EXPECT_GT(characters, 20);
  for (auto a = seen.begin(); a != seen.end(); ++a) {
    for (auto b = std::next(a); b != seen.end(); ++b) {
      if (a->first.first != b->first.first) continue;
      EXPECT_NE(a->second, b->second) << "'" << a->first.second << "' and '" << b->first.second << "' look alike";
    }
  }
}

// Shrunk to xterm's 416x312 (80x25 cells of 6x13) and to 512x384 (8x16 cells): the words are
// whole glyphs, and the read-out, too long for the picture, is text on the free last row.
TEST(SessionTextLayer, ShrunkPixelPicturesDrawTheWordsAtWholePixels) {
  const Session session(std::string(kLoadAndFit) + kPlot + kInterpolate);
  struct Case {
    platform::PresenterKind kind;
    platform::TerminalGeometry terminal;
    int width;
    bool readoutInPicture;
  };
  const Case cases[] = {
      {platform::PresenterKind::Sixel, {80, 25, 6, 13, 0, 0}, 416, false},
      {platform::PresenterKind::Kitty, {80, 25, 8, 16, 0, 0}, 512, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const Shown shown = ShowSession(session, c.kind, c.terminal);
    ASSERT_EQ(shown.layout.width, c.width);
    ExpectWholeGlyphs(shown);
    const auto readout = std::find_if(shown.placed.begin(), shown.placed.end(),
                                      [](const platform::PlacedText& p) { return p.run.text.starts_with("X = "); });
    ASSERT_NE(readout, shown.placed.end());
    EXPECT_EQ(readout->column < 0, c.readoutInPicture);
    if (!c.readoutInPicture) {
      EXPECT_EQ(readout->row, 24);
      EXPECT_NE(shown.whole.find("\x1b[25;" + std::to_string(readout->column + 1) + "H"), std::string::npos);
      EXPECT_NE(shown.whole.find(readout->run.text), std::string::npos);
    }
  }
}

std::u32string Wide(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// Where `text` stands on the screen: written along a row, or one character a row down a column.
struct Found {
  int row = -1;
  int column = -1;
};
Found FindAcross(const std::vector<std::u32string>& screen, const std::string& text) {
  for (std::size_t r = 0; r < screen.size(); ++r) {
    // Whole words only: "2.0" is not the end of "-2.0".
    for (auto at = screen[r].find(Wide(text)); at != std::u32string::npos; at = screen[r].find(Wide(text), at + 1)) {
      const bool startsWord = at == 0 || screen[r][at - 1] == U' ' || screen[r][at - 1] > 0x7F;
      if (startsWord) return {static_cast<int>(r), static_cast<int>(at)};
    }
  }
  return {};
}
Found FindDown(const std::vector<std::u32string>& screen, const std::string& text) {
  for (std::size_t c = 0; !screen.empty() && c < screen[0].size(); ++c) {
    std::u32string column;
    for (const auto& row : screen) column += row[c];
    if (const auto at = column.find(Wide(text)); at != std::u32string::npos) {
      return {static_cast<int>(at), static_cast<int>(c)};
    }
  }
  return {};
}

// Block pictures at 80x25 and 160x50: the titles, the vertical one down one column, and every
// tick label as characters, in order.
TEST(SessionTextLayer, BlockPicturesWriteTheWordsAsCharacters) {
  const Session session(std::string(kLoadAndFit) + kPlot + kInterpolate);
  for (const platform::TerminalGeometry terminal :
       {platform::TerminalGeometry{80, 25, 0, 0, 0, 0}, platform::TerminalGeometry{160, 50, 0, 0, 0, 0}}) {
    SCOPED_TRACE(terminal.columns);
    const Shown shown = ShowSession(session, platform::PresenterKind::Blocks, terminal);
    const auto screen = support::ScreenOf(shown.whole, terminal.columns, terminal.rows);
    EXPECT_GE(FindAcross(screen, "Independent Variable X").row, 0);
    EXPECT_GE(FindDown(screen, "Dependent Variable F(X)").row, 0);
    EXPECT_GE(FindAcross(screen, "X =  5.00000000000000E-0001  F(x) =  4.12437013574661E+0000").row, 0);
    Found previous;
    for (const char* label : {"-2.0", "2.0", "4.0"}) {
      const Found found = FindAcross(screen, label);
      ASSERT_GE(found.row, 0) << label;
      if (previous.row >= 0) {
        EXPECT_EQ(found.row, previous.row) << label;
        EXPECT_GT(found.column, previous.column) << label;
      }
      previous = found;
    }
    previous = {};
    for (const char* label : {"10.0", "-10.0", "-20.0", "-30.0"}) {
      const Found found = FindAcross(screen, label);
      ASSERT_GE(found.row, 0) << label;
      EXPECT_GT(found.row, previous.row) << label;
      previous = found;
    }
  }
}

}  // namespace
}  // namespace scenario
