// The window prompt of the smoothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/smoothing_dialog.h"
#include "platform/text/scripted_backend.h"

namespace app {
namespace {

using ::testing::HasSubstr;
class SmoothingPrompt : public ::testing::Test {
 protected:
  std::string Screen() const { return platform::ScreenText(console.Screen()); }
  platform::ScriptedBackend keys;
  platform::Console console{keys};
};

TEST_F(SmoothingPrompt, ARefusedWindowShowsTheLimitForTwoSecondsAndAsksAgain) {
  console.GotoXY(1, 3);
  keys.Type("4\r");
  const int64_t start = keys.NowMilliseconds();
  EXPECT_THROW(AskSmoothingWindow(console, 9), platform::ScriptExhausted);
  EXPECT_EQ(keys.NowMilliseconds() - start, 2000);
  EXPECT_EQ(keys.BellCount(), 2);
  EXPECT_THAT(keys.Transcript(), HasSubstr("Smoothing order must be an odd integer <=  9 and => 3"));
  // The message is gone again and the prompt is back on its row.
  EXPECT_THAT(Screen(), ::testing::Not(HasSubstr("Smoothing order must")));
  EXPECT_EQ(console.Screen().RowText(3).substr(0, 44), "Enter #points for moving average smoothing: ");
}

TEST_F(SmoothingPrompt, AcceptsZeroOrAnOddWindowFromThreeToN) {
  keys.Type("1\r2\r11\r-3\r7\r");
  EXPECT_EQ(AskSmoothingWindow(console, 9), 7);
  keys.Type("0\r");
  EXPECT_EQ(AskSmoothingWindow(console, 9), 0);
  keys.Type("9\r");
  EXPECT_EQ(AskSmoothingWindow(console, 9), 9);
}

TEST_F(SmoothingPrompt, WithFewerThanThreePointsOnlyZeroEnds) {
  keys.Type("3\r1\r0\r");
  EXPECT_EQ(AskSmoothingWindow(console, 2), 0);
  EXPECT_TRUE(keys.ScriptEmpty());
}

TEST_F(SmoothingPrompt, SmoothArrayWithZeroLeavesTheValues) {
  std::vector<double> v = {1, 2, 6, 2, 1};
  keys.Type("0\r");
  SmoothArray(console, v);
  EXPECT_EQ(v, (std::vector<double>{1, 2, 6, 2, 1}));
  keys.Type("3\r");
  SmoothArray(console, v);
  EXPECT_NEAR(v[2], 10.0 / 3, 1e-15);
}

}  // namespace
}  // namespace app
