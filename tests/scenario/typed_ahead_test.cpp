// Keys typed ahead of the interpolation cursor are taken together: the cursor jumps to where
// they lead, its read-out computed and written once, and it ends where single keys end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/text/key_codes.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

constexpr char kCursorOnAParabola[] = "CL2\rN" "CIG\r";  // the fit, then the graphical cursor

std::string Parabola() {
  std::vector<std::pair<double, double>> points;
  for (int i = 1; i <= 12; ++i) points.emplace_back(i, 0.5 * i * i - 3 * i + 1);
  return EnterPairs(points);
}

// The same keys one at a time, and all typed ahead at once.
struct Sessions {
  Scenario single;
  Scenario ahead;
};

void Steps(Sessions& s, uint16_t key, int times) {
  for (int i = 0; i < times; ++i) {
    s.single.Press(key);
    s.ahead.keys.PressAhead(key);
  }
}

TEST(TypedAhead, TheCursorJumpsToWhereTheKeysLeadAndReadsOutOnce) {
  Sessions s;
  s.single.Type(Parabola() + kCursorOnAParabola);
  s.ahead.Type(Parabola() + kCursorOnAParabola);
  Steps(s, platform::keys::kRight, 40);
  Steps(s, platform::keys::Grey(platform::keys::scan::kCtrlLeft), 3);
  s.single.Type("M");
  s.ahead.keys.TypeAhead("M");
  s.single.Type("Q");
  s.ahead.keys.TypeAhead("Q");
  s.single.Run();
  s.ahead.Run();

  EXPECT_EQ(Count(s.single.Transcript(), " X = "), 1 + 40 + 3 + 1);
  // The read-out where the cursor starts, then once where the keys lead.
  EXPECT_EQ(Count(s.ahead.Transcript(), " X = "), 2);
  const std::string last = s.single.Transcript().substr(s.single.Transcript().rfind(" X = "), 60);
  EXPECT_EQ(s.ahead.Transcript().substr(s.ahead.Transcript().rfind(" X = "), 60), last);
  // The plot as single keys leave it: read-out and all, no cursor left behind.
  EXPECT_TRUE(s.ahead.program.framebuffer == s.single.program.framebuffer);
  EXPECT_TRUE(s.ahead.keys.GraphicsMode());  // the plot waits for the key that closes it
}

// An ending key among those typed ahead ends the cursor there; the keys after it are the
// plot's and the menu's.
TEST(TypedAhead, AnEndingKeyAmongThemEndsTheCursorWhereTheKeysBeforeItLead) {
  Scenario s;
  s.Type(Parabola() + kCursorOnAParabola);
  s.keys.TypeAhead("MMM\rMB");
  s.Run();
  EXPECT_EQ(Count(s.Transcript(), " X = "), 2);
  EXPECT_THAT(s.Transcript(), ::testing::HasSubstr("Bell now OFF"));  // M closed the plot, B ran
}

}  // namespace
}  // namespace scenario
