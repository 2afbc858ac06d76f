// Titles holding every code-page character 01h-FEh but the space, set in the configuration
// file (which keeps them as UTF-8): the plot draws each character with the glyph of its own in
// the 8x8 font, none empty and no two alike.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/configuration_file.h"
#include "platform/cp437.h"
#include "platform/raster/font.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

constexpr int kCell = 8;

struct Placed {
  int left = 0;  // the top-left corner of the run's box
  int top = 0;
};

// The ink of the character cell at index of a run of length characters that starts at place,
// as the graphics library lays it out: horizontal runs left to right, vertical ones bottom to
// top with each glyph's top row along the cell's left side.
std::vector<uint8_t> CellInk(const platform::Framebuffer& fb, Placed place, int index, int length, bool vertical) {
  std::vector<uint8_t> rows(kCell, 0);
  const int cellLeft = vertical ? place.left : place.left + index * kCell;
  const int cellTop = vertical ? place.top + (length - 1 - index) * kCell : place.top;
  for (int gy = 0; gy < kCell; ++gy) {
    for (int gx = 0; gx < kCell; ++gx) {
      const int x = vertical ? cellLeft + gy : cellLeft + gx;
      const int y = vertical ? cellTop + kCell - 1 - gx : cellTop + gy;
      if (fb.Pixel(x, y) != 0) rows[static_cast<std::size_t>(gy)] |= static_cast<uint8_t>(0x80 >> gx);
    }
  }
  return rows;
}

std::vector<uint8_t> Glyph(uint8_t ch) {
  std::vector<uint8_t> rows;
  for (int y = 0; y < kCell; ++y) rows.push_back(platform::GraphicsFont8x8().Row(ch, y));
  return rows;
}

// Where the framebuffer shows text whole, each character as its glyph, if anywhere.
std::optional<Placed> FindRun(const platform::Framebuffer& fb, const std::string& text, bool vertical) {
  const int length = static_cast<int>(text.size());
  const int width = vertical ? kCell : length * kCell;
  const int height = vertical ? length * kCell : kCell;
  for (int top = 0; top + height <= fb.Height(); ++top) {
    for (int left = 0; left + width <= fb.Width(); ++left) {
      int index = 0;
      while (index < length &&
             CellInk(fb, {left, top}, index, length, vertical) == Glyph(static_cast<uint8_t>(text[static_cast<std::size_t>(index)]))) {
        ++index;
      }
      if (index == length) return Placed{left, top};
    }
  }
  return std::nullopt;
}

std::string CodePageCharacters() {
  std::string all;
  for (int ch = 0x01; ch <= 0xFE; ++ch) {
    if (ch != ' ') all.push_back(static_cast<char>(ch));
  }
  return all;
}

struct Title {
  std::string config::PlotSettings::*field;
  std::size_t length;
  bool vertical;
};

TEST(CodePageTitles, EveryCharacterIsDrawnWithAGlyphOfItsOwn) {
  const std::string all = CodePageCharacters();
  // Shorter than they may be, so that the titles keep clear of each other in the corners.
  const Title titles[] = {{&config::PlotSettings::plotName, 70, false},
                          {&config::PlotSettings::xaxisName, 70, false},
                          {&config::PlotSettings::yaxisName, 50, true}};
  std::map<std::vector<uint8_t>, char> drawnAs;  // every cell seen, by its ink
  std::size_t next = 0;
  while (next < all.size()) {
    Scenario s;
    config::Settings settings;
    std::vector<std::pair<std::string, bool>> shown;
    for (const Title& title : titles) {
      const std::string text = all.substr(next, title.length);
      next += text.size();
      settings.plot.*title.field = platform::Cp437ToUtf8(text);  // as a user writes them
      if (!text.empty()) shown.emplace_back(text, title.vertical);
    }
    const std::string file = config::FormatConfiguration(settings);
    for (const auto& [text, vertical] : shown) ASSERT_NE(file.find(platform::Cp437ToUtf8(text)), std::string::npos);
    WriteFileBytes(s.directory.Path() / config::kConfigurationFileName, file);
    s.Type(EnterPairs({{1, 1}, {2, 4}, {3, 9}}) + "G\r\r");
    EXPECT_FALSE(s.Run());
    ASSERT_TRUE(s.keys.GraphicsMode());
    for (const auto& [text, vertical] : shown) {
      const std::optional<Placed> place = FindRun(s.program.framebuffer, text, vertical);
      ASSERT_TRUE(place) << "not drawn whole: the title from character " << static_cast<int>(static_cast<uint8_t>(text[0]));
      for (std::size_t i = 0; i < text.size(); ++i) {
        const std::vector<uint8_t> ink =
            CellInk(s.program.framebuffer, *place, static_cast<int>(i), static_cast<int>(text.size()), vertical);
        const int ch = static_cast<uint8_t>(text[i]);
        EXPECT_NE(ink, std::vector<uint8_t>(kCell, 0)) << "character " << ch << " is drawn empty";
        const auto [it, first] = drawnAs.emplace(ink, text[i]);
        EXPECT_TRUE(first) << "characters " << static_cast<int>(static_cast<uint8_t>(it->second)) << " and " << ch
                           << " are drawn alike";
      }
    }
  }
  EXPECT_EQ(drawnAs.size(), all.size());
}

}  // namespace
}  // namespace scenario
