#include "format/text_fitting.h"

#include <gtest/gtest.h>

#include <string>

namespace format {
namespace {

TEST(TextFitting, RoomLeavesTheRowsLastColumnFree) {
  EXPECT_EQ(RoomFrom(1), 79u);
  EXPECT_EQ(RoomFrom(43), 37u);
}

TEST(TextFitting, ALongNameKeepsItsEnd) {
  EXPECT_EQ(ShortenName("data.dat", 8), "data.dat");
  EXPECT_EQ(ShortenName("/home/user/runs/data.dat", 12), ".../data.dat");
  EXPECT_EQ(ShortenName("abcdef", 3), "abc");  // no room for the dots
}

TEST(TextFitting, TheNameGivesWayBeforeTheEndOfTheTextIsCut) {
  const std::string name = "/very/long/path/to/the/runs/of/monday/DATA.DAT";  // 46 characters
  struct Case {
    std::string text;
    size_t width;
    std::string fitted;
  };
  const Case cases[] = {
      {"saved in " + name, 80, "saved in " + name},
      {"saved in " + name, 40, "saved in .../the/runs/of/monday/DATA.DAT"},
      {"cannot open " + name + ": Permission denied", 60,
       "cannot open ...he/runs/of/monday/DATA.DAT: Permission denied"},
      // Shortened no further than kShortestName: then the end goes.
      {"cannot open " + name + ": Permission denied", 40, "cannot open ...f/monday/DATA.DAT: Permis"},
      // A name the text does not quote changes nothing; the end is cut.
      {"cannot open /elsewhere: Permission denied", 30, "cannot open /elsewhere: Permis"},
  };
  for (const Case& c : cases) {
    const std::string fitted = FitQuoting(c.text, name, c.width);
    EXPECT_EQ(fitted, c.fitted) << c.text << " in " << c.width;
    EXPECT_LE(fitted.size(), c.width);
  }
}

}  // namespace
}  // namespace format
