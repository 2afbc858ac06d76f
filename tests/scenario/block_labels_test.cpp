// The decay sample plotted with linear, log-Y and log-log axes and shown as block characters:
// at 80x25 every word keeps a blank cell from the next one in its row (split at blanks, each
// is one of the words the same plot shows at 160x50, where there is room for all), and only
// the label where the axes meet gives way.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "config/configuration_file.h"
#include "platform/display/picture_protocol.h"
#include "scenario/scenario_harness.h"
#include "support/terminal_screen.h"

namespace scenario {
namespace {

struct Axes {
  const char* name;
  int xatype;
  int yatype;
};

// The rows of the terminal with the block glyphs blanked: the words alone.
std::vector<std::u32string> WordsOnScreen(Scenario& s, const platform::TerminalGeometry& terminal,
                                          platform::BlockGlyphs glyphs) {
  const auto blocks = platform::MakePictureProtocol(platform::PresenterKind::Blocks, glyphs);
  blocks->Layout(640, 480, terminal);
  const std::vector<platform::TextRun> runs = s.program.graphics.Text().Runs();
  const std::vector<platform::PixelRect> marks;
  const platform::InkOrder ink = platform::InkOrderOf(s.program.framebuffer);
  std::vector<std::u32string> rows =
      support::ScreenOf(blocks->Whole({s.program.framebuffer, runs, marks, ink}), terminal.columns, terminal.rows);
  for (std::u32string& row : rows) {
    for (char32_t& ch : row) {
      if (ch >= U'\u2580' && ch <= U'\u259F') ch = U' ';
    }
  }
  return rows;
}

std::vector<std::u32string> Words(const std::u32string& row) {
  std::vector<std::u32string> words;
  std::size_t at = 0;
  while ((at = row.find_first_not_of(U' ', at)) != std::u32string::npos) {
    const std::size_t end = std::min(row.find(U' ', at), row.size());
    words.push_back(row.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string Narrow(const std::u32string& text) { return std::string(text.begin(), text.end()); }

TEST(BlockLabels, AtEightyByTwentyFiveTheLabelsReadAsAtTwiceTheSize) {
  for (const Axes& axes : {Axes{"linear", 0, 0}, Axes{"log-Y", 0, 1}, Axes{"log-log", 1, 1}}) {
    SCOPED_TRACE(axes.name);
    Scenario s;
    WriteFileBytes(s.directory.Path() / "decay.dat", ReadFileBytes(QUORVEL_SOURCE_DIR "/share/samples/decay.dat"));
    config::Settings settings;
    settings.plot.xatype = static_cast<int16_t>(axes.xatype);
    settings.plot.yatype = static_cast<int16_t>(axes.yatype);
    WriteFileBytes(s.directory.Path() / config::kConfigurationFileName, config::FormatConfiguration(settings));
    s.Type("\rFdecay\rnG\r\r");
    EXPECT_FALSE(s.Run());
    ASSERT_TRUE(s.keys.GraphicsMode());
    std::set<std::string> large;
    for (const std::u32string& row : WordsOnScreen(s, {160, 50, 0, 0, 0, 0}, platform::BlockGlyphs::Quadrants)) {
      for (const std::u32string& word : Words(row)) large.insert(Narrow(word));
    }
    for (const platform::BlockGlyphs glyphs : {platform::BlockGlyphs::Quadrants, platform::BlockGlyphs::HalfBlocks}) {
      std::set<std::string> small;
      for (const std::u32string& row : WordsOnScreen(s, {80, 25, 0, 0, 0, 0}, glyphs)) {
        for (const std::u32string& word : Words(row)) {
          EXPECT_TRUE(large.count(Narrow(word)) != 0) << "'" << Narrow(word) << "' in '" << Narrow(row) << "'";
          small.insert(Narrow(word));
        }
      }
      // Only the origin's second label gave way here: the rows of labels have room.
      EXPECT_GE(small.size() + 1, large.size());
    }
  }
}

}  // namespace
}  // namespace scenario
