// The pictures of one user's session with the cubic sample, from a fresh directory with the
// default configuration: the plot of a cubic fit, then the graphical interpolation before and
// after one step right. The terminal tests run the same keys in real terminals and compare
// their screenshots with these pictures (tests/terminal/session_helpers.sh), so the keys here
// and there must stay the same.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/text/key_codes.h"
#include "scenario/scenario_harness.h"
#include "support/golden_image.h"

namespace scenario {
namespace {

// Enter at the terms screen, the sample read without listing it, a cubic fit, Esc for the main
// screen (which the terminal tests photograph before the plot), then the plot.
constexpr char kLoadAndFit[] = "\rFcubic\rnCL3\rN\x1b";
constexpr char kPlot[] = "G\r\r";
// Esc closes the plot and shows the main screen; then the graphical interpolation.
constexpr char kInterpolate[] = "\x1b" "CIG\r";

// Runs the session in a fresh directory (no configuration file: the defaults) until the display
// waits for the key that closes it.
void ExpectSessionPicture(const std::string& name, const std::function<void(Scenario&)>& keys) {
  Scenario s;
  WriteFileBytes(s.directory.Path() / "cubic.dat", ReadFileBytes(QUORVEL_SOURCE_DIR "/share/samples/cubic.dat"));
  keys(s);
  EXPECT_FALSE(s.Run());
  ASSERT_TRUE(s.keys.GraphicsMode());
  golden::ExpectMatchesGolden(s.program.framebuffer, name);
}

TEST(SessionPictures, CubicFitPlot) {
  ExpectSessionPicture("session_cubic_plot", [](Scenario& s) { s.Type(std::string(kLoadAndFit) + kPlot); });
}

TEST(SessionPictures, InterpolationCursorAtTheMiddle) {
  ExpectSessionPicture("session_cursor_start", [](Scenario& s) {
    s.Type(std::string(kLoadAndFit) + kPlot + kInterpolate + "Q");
  });
}

TEST(SessionPictures, InterpolationCursorOneStepRight) {
  ExpectSessionPicture("session_cursor_right", [](Scenario& s) {
    s.Type(std::string(kLoadAndFit) + kPlot + kInterpolate);
    s.Press(platform::keys::kRight);
    s.Type("Q");
  });
}

TEST(SessionPictures, InterpolationCursorThenFifteenRight) {
  ExpectSessionPicture("session_cursor_ctrl_right", [](Scenario& s) {
    s.Type(std::string(kLoadAndFit) + kPlot + kInterpolate);
    s.Press(platform::keys::kRight);
    s.Press(platform::keys::Grey(platform::keys::scan::kCtrlRight));
    s.Type("Q");
  });
}

}  // namespace
}  // namespace scenario
