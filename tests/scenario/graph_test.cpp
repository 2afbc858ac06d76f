// A user's sessions with the Graph options menu, the graph display and the interpolation
// cursor: the menu keys and their messages, the plot and the key that dismisses it, the limit
// review with its errors, the cursor's keys, and data sets that are hard to plot.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/graph_menu.h"
#include "config/configuration_file.h"
#include "format/number_format.h"
#include "numeric/fit_evaluation.h"
#include "platform/raster/font.h"
#include "platform/text/key_codes.h"
#include "plot/graph_display.h"
#include "plot/interpolation_cursor.h"
#include "plot/raster_canvas.h"
#include "support/golden_image.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Points = std::vector<std::pair<double, double>>;

constexpr char kMainScreenBanner[] = "Quorvel Ver:";
constexpr char kPlot[] = "G\r\r";  // Graph, Go, automatic scale
constexpr char kFitCubic[] = "CL3\rN";
constexpr char kGraphicalInterpolation[] = "CIG\r";  // Calculate, Interpolate, Graphical, automatic

// Twenty points near a cubic, X = 1..20.
Points TwentyPoints() {
  Points points;
  for (int i = 1; i <= 20; ++i) {
    const double x = i;
    points.emplace_back(x, 0.05 * x * x * x - 1.2 * x * x + 8 * x + 3 + ((i * 7) % 5 - 2) * 0.4);
  }
  return points;
}

// Writes the configuration the program then reads at start-up.
void UseSettings(Scenario& s, const config::PlotSettings& plot) {
  config::Settings settings;
  settings.plot = plot;
  WriteFileBytes(s.directory.Path() / config::kConfigurationFileName, config::FormatConfiguration(settings));
}

void UseAxisTypes(Scenario& s, int xatype, int yatype) {
  config::PlotSettings plot;
  plot.xatype = static_cast<int16_t>(xatype);
  plot.yatype = static_cast<int16_t>(yatype);
  UseSettings(s, plot);
}

// The console text the graphics screen shows in length 8x16 cells from (column, row); a cell
// that shows no character is '?'.
std::string GraphicsText(const platform::Framebuffer& fb, int column, int row, int length) {
  const platform::BitmapFont& font = platform::TextFont8x16();
  const auto shows = [&](int cell, int ch) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool ink = fb.Pixel((cell - 1) * 8 + x, (row - 1) * 16 + y) != 0;
        if (ink != font.Ink(static_cast<uint8_t>(ch), x, y)) return false;
      }
    }
    return true;
  };
  std::string text;
  for (int cell = column; cell < column + length; ++cell) {
    char found = '?';
    for (int ch = 32; ch < 127 && found == '?'; ++ch) {
      if (shows(cell, ch)) found = static_cast<char>(ch);
    }
    text += found;
  }
  return text;
}

void Repeat(uint16_t code, int times, Scenario& s) {
  for (int i = 0; i < times; ++i) s.Press(code);
}

// ---- The options menu ----------------------------------------------------------------------

TEST(GraphMenu, GoPlotsAndTheKeyThatDismissesThePlotIsTheNextCommand) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + kPlot + "B");
  s.Run();
  EXPECT_THAT(s.Transcript(), HasSubstr(std::string(app::kGraphMenu)));
  EXPECT_THAT(s.Transcript(), HasSubstr(std::string(plot::kScalesQuestion) + "\r"));
  EXPECT_THAT(s.Transcript(), HasSubstr("Bell now OFF"));  // B ran as a command
  EXPECT_FALSE(s.keys.GraphicsMode());
  EXPECT_FALSE(s.session.Scales().chosen);
  EXPECT_EQ(s.session.Scales().x.min, 1);
  EXPECT_EQ(s.session.Scales().x.max, 20);
}

TEST(GraphMenu, QAndEscLeaveWithoutPlottingAndShowTheMainScreen) {
  for (const char* leave : {"Q", "\x1b"}) {
    Scenario s;
    s.Type(EnterPairs(TwentyPoints()) + "GP" + leave);
    s.Run();
    EXPECT_THAT(s.Transcript(), Not(HasSubstr(std::string(plot::kScalesQuestion))));
    EXPECT_THAT(s.Screen(), HasSubstr(kMainScreenBanner));
    EXPECT_TRUE(s.program.graphOptions.printAfterDisplay);  // kept for a later plot
    EXPECT_FALSE(s.ended);  // the menu's Q does not quit
  }
}

TEST(GraphMenu, ThePrintSwitchLastsForOnePlot) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "GPG\r\r");
  s.Run();
  EXPECT_FALSE(s.program.graphOptions.printAfterDisplay);
}

struct MessageCase {
  const char* key;
  const char* message;
  int horz;
  int vert;
};

class MenuMessage : public ::testing::TestWithParam<MessageCase> {};

// The confirmations stand one second; every other key goes straight back to the menu line.
TEST_P(MenuMessage, StandsForOneSecond) {
  const MessageCase& c = GetParam();
  Scenario baseline;
  baseline.Type(EnterPairs(TwentyPoints()) + "GQ");
  baseline.Run();
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "G" + c.key + "Q");
  s.Run();
  EXPECT_THAT(s.Transcript(), HasSubstr(c.message));
  EXPECT_EQ(s.keys.NowMilliseconds() - baseline.keys.NowMilliseconds(), 1000);
  EXPECT_EQ(s.program.graphOptions.horzGridEvery, c.horz);
  EXPECT_EQ(s.program.graphOptions.vertGridEvery, c.vert);
  EXPECT_EQ(Count(s.Transcript(), std::string(app::kGraphMenu)), 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuMessage,
                         ::testing::Values(MessageCase{"N", "No Grids Selected", 0, 0},
                                           MessageCase{"D", "Dense Grid Selected", 1, 1},
                                           MessageCase{"S", "Sparse Grid Selected", 5, 5},
                                           MessageCase{"P", "PRINTER graph generated after display", 0, 0},
                                           MessageCase{"TR", "All titles RESET", 0, 0}));

// The printer setup dialog answered: Epson MX on LPT1, mode 0, Hm = Vm = 1, normal, portrait, form feed.
constexpr char kPrinterSetupAnswers[] = "0\r1\r0\r1\r1\r0\r0\r0\r";

TEST(GraphMenu, PromptsAndOtherKeysDoNotPause) {
  Scenario baseline;
  baseline.Type(EnterPairs(TwentyPoints()) + "GQ");
  baseline.Run();
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "GH2\rV3\rA1\r1\rB10\rT\rXC" + kPrinterSetupAnswers + "Q");
  s.Run();
  EXPECT_EQ(s.keys.NowMilliseconds(), baseline.keys.NowMilliseconds());
  EXPECT_EQ(Count(s.Transcript(), std::string(app::kGraphMenu)), 8);
}

struct GridCase {
  const char* keys;
  int horz;
  int vert;
};

class GridKeys : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridKeys, SetTheIntervals) {
  const GridCase& c = GetParam();
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "G" + c.keys + "Q");
  s.Run();
  EXPECT_EQ(s.program.graphOptions.horzGridEvery, c.horz);
  EXPECT_EQ(s.program.graphOptions.vertGridEvery, c.vert);
}

INSTANTIATE_TEST_SUITE_P(Keys, GridKeys,
                         ::testing::Values(GridCase{"H4\rV3\r", 0, 3},  // each single axis turns the other off
                                           GridCase{"V3\rH4\r", 4, 0}, GridCase{"A-3\r-3\r", 1, 1},
                                           GridCase{"A2\r7\r", 2, 7}, GridCase{"H-3\r", 0, 0},
                                           GridCase{"D" "H-3\r", 0, 0}, GridCase{"V-1\r", 0, 0}));

TEST(GraphMenu, TheGridPromptsAreAskedOnTheMenuLine) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "GA");
  s.Run();
  EXPECT_EQ(s.Row(1), "Horz Axis Grid Every nth Tick:");
}

TEST(GraphMenu, ABandReplacesTheFitAndTheMovingAverages) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "CA3\r2\r" + kFitCubic + "GB10\rQ");
  s.Run();
  EXPECT_DOUBLE_EQ(s.session.Overlay().bandFactor, 0.9);
  EXPECT_FALSE(s.session.Overlay().fitValid);
  EXPECT_EQ(s.session.Overlay().movAvgPoints1, 0);
  EXPECT_EQ(s.session.Overlay().movAvgPoints2, 0);
  EXPECT_THAT(s.Transcript(), HasSubstr("Enter Plot Band 0->100% : "));
}

TEST(GraphMenu, TitlesResetAndOtherKeysShowTheTitlesMenuAgain) {
  config::PlotSettings plot;
  plot.plotName = "Old";
  Scenario s;
  UseSettings(s, plot);
  s.Type(EnterPairs(TwentyPoints()) + "GTXZRQ");
  s.Run();
  EXPECT_EQ(Count(s.Transcript(), std::string(app::kTitlesMenu)), 3);
  EXPECT_EQ(s.program.settings.plot.plotName, "");
  EXPECT_EQ(s.program.settings.plot.xaxisName, "Independent variable x");
  EXPECT_EQ(s.program.settings.plot.yaxisName, "Dependent variable F(x)");
}

TEST(GraphMenu, EnterAndEscLeaveTheTitlesMenuUnchanged) {
  for (const char* leave : {"\r", "\x1b"}) {
    Scenario s;
    s.Type(EnterPairs(TwentyPoints()) + "GT" + leave + "Q");
    s.Run();
    EXPECT_EQ(s.program.settings.plot, config::PlotSettings{});
    EXPECT_EQ(Count(s.Transcript(), std::string(app::kGraphMenu)), 2);
  }
}

TEST(GraphMenu, PrinterSetupRunsOnTheWorkScreenAndTheMenuLineReturns) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "GC" + kPrinterSetupAnswers);
  s.Run();
  EXPECT_EQ(s.Row(1), std::string(app::kGraphMenu));
  EXPECT_EQ(s.console.Screen().Window().bottom, 1);  // the menu-line screen again
}

TEST(GraphMenu, BandPercentagesBecomeFactors) {
  struct Case {
    double percent;
    double factor;
  };
  for (const Case& c : {Case{10, 0.9}, Case{50, 0.5}, Case{99.5, 0.005}, Case{0, -1}, Case{100, -1},
                        Case{-5, -1}, Case{150, -1}}) {
    EXPECT_DOUBLE_EQ(app::BandFactorFromPercent(c.percent), c.factor) << c.percent;
  }
}

// ---- The plot's questions ------------------------------------------------------------------

TEST(ChosenLimits, XBeyondTheRangeShowsTheErrorAndDrawsNothing) {
  Scenario s;
  s.Type(EnterPairs({{1, 1}, {3e9, 2}}) + "G\rN");
  s.Run();
  EXPECT_THAT(s.Screen(), HasSubstr("\n" + std::string(plot::kXRangeError) + "\n\nHIT ANY KEY TO CONTINUE"));
  EXPECT_THAT(s.Transcript(), Not(HasSubstr("Min X: ")));
  EXPECT_FALSE(s.keys.GraphicsMode());  // the text screen shows the error until a key
  EXPECT_EQ(s.console.Screen().At(1, 3).attr & 0x0F, 12);

  Scenario automatic;  // the automatic scale plots the same data
  automatic.Type(EnterPairs({{1, 1}, {3e9, 2}}) + kPlot);
  automatic.Run();
  EXPECT_TRUE(automatic.keys.GraphicsMode());
}

TEST(ChosenLimits, YBeyondTheRangeShowsItsOwnErrorAndXIsTestedFirst) {
  Scenario y;
  y.Type(EnterPairs({{1, 1}, {2, -3e9}}) + "G\rN");
  y.Run();
  EXPECT_THAT(y.Screen(), HasSubstr(plot::kYRangeError));

  Scenario both;
  both.Type(EnterPairs({{1, 1}, {3e9, -3e9}}) + "G\rN");
  both.Run();
  EXPECT_THAT(both.Screen(), HasSubstr(plot::kXRangeError));
  EXPECT_THAT(both.Screen(), Not(HasSubstr(plot::kYRangeError)));

  Scenario next;  // the key after the message closes the display and is the next command
  next.Type(EnterPairs({{1, 1}, {2, -3e9}}) + "G\rN\r");
  next.Run();
  EXPECT_THAT(next.Screen(), HasSubstr(kMainScreenBanner));
}

TEST(ChosenLimits, ShowsTheLimitsAndTakesNewOnesOnOneRow) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "G\rN" + "Y2\r8\r" + "N");
  s.Run();
  const std::string xLine = "Min X: " + format::Sci23(1) + " Max X: " + format::Sci23(20) + " change?Y";
  EXPECT_EQ(s.Row(2), xLine);
  EXPECT_EQ(s.Row(3), "Min X: 2  Max X: 8");
  EXPECT_THAT(s.Row(4), HasSubstr("Min Y: "));
  EXPECT_TRUE(s.session.Scales().chosen);
  EXPECT_EQ(s.session.Scales().x.min, 2);
  EXPECT_EQ(s.session.Scales().x.max, 8);
  EXPECT_TRUE(s.keys.GraphicsMode());
}

TEST(ChosenLimits, ALimitOutOfRangeIsAskedAgainWithTwoBells) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "G\rN" + "Y-3E9\r2\r" + "3E9\r8\r" + "N");
  s.Run();
  EXPECT_EQ(Count(s.Transcript(), "Min X: "), 3);  // the review line and two prompts
  EXPECT_EQ(Count(s.Transcript(), "Max X: "), 3);
  EXPECT_EQ(s.Row(3), "Min X: 2  Max X: 8");
  EXPECT_EQ(s.session.Scales().x.min, 2);
  EXPECT_EQ(s.session.Scales().x.max, 8);
  EXPECT_GE(s.keys.BellCount(), 4);
}

struct LimitCase {
  const char* typed;
  double low;
  double high;
};

class TypedLimits : public ::testing::TestWithParam<LimitCase> {};

// Reversed limits are swapped, and equal ones or ones too close for the screen to tell apart
// widened, so that every range can be drawn: the drawing layer takes the plot's mapping.
TEST_P(TypedLimits, AreMadeDrawable) {
  const LimitCase& c = GetParam();
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "G\rN" + c.typed + "N");
  s.Run();
  EXPECT_DOUBLE_EQ(s.session.Scales().x.min, c.low);
  EXPECT_DOUBLE_EQ(s.session.Scales().x.max, c.high);
  EXPECT_TRUE(s.keys.GraphicsMode());
  const plot::PlotWindow& w = s.program.plotWindow;
  EXPECT_TRUE(w.x.fullMin < w.x.min && w.x.max < w.x.fullMax);
  EXPECT_EQ(s.program.draw.x.origin, w.x.fullMin);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedLimits,
                         ::testing::Values(LimitCase{"Y9\r2\r", 2, 9}, LimitCase{"Y4\r4\r", 3, 5},
                                           LimitCase{"Y-4\r-4\r", -5, -3}, LimitCase{"Y0\r0\r", -1, 1},
                                           LimitCase{"N", 1, 20}, LimitCase{"Y0\r5e-324\r", -1, 1},
                                           LimitCase{"Y1\r1.0000000000000002\r", 0.75, 1.25},
                                           LimitCase{"Y-1e-301\r1e-301\r", -1, 1}));

// The automatic scale of equal values: the rounding rule's limits and tick step, as for any
// data, whether one point or several; only all-zero data are widened.
struct EqualCase {
  const char* name;
  std::vector<std::pair<double, double>> points;
  double xMin, xMax, xStep, yMin, yMax, yStep;
};

class EqualValues : public ::testing::TestWithParam<EqualCase> {};

TEST_P(EqualValues, GetTheRoundingRulesScale) {
  const EqualCase& c = GetParam();
  Scenario s;
  s.Type(EnterPairs(c.points) + kPlot);
  s.Run();
  ASSERT_TRUE(s.keys.GraphicsMode());
  const plot::PlotWindow& w = s.program.plotWindow;
  EXPECT_NEAR(w.x.min, c.xMin, 1e-12);
  EXPECT_NEAR(w.x.max, c.xMax, 1e-12);
  EXPECT_NEAR(w.x.tickStep, c.xStep, 1e-14);
  EXPECT_NEAR(w.y.min, c.yMin, 1e-12);
  EXPECT_NEAR(w.y.max, c.yMax, 1e-12);
  EXPECT_NEAR(w.y.tickStep, c.yStep, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EqualValues,
    ::testing::Values(EqualCase{"ThreePointsAtFive", {{5, 5}, {5, 5}, {5, 5}}, 5, 5.5, 0.01, 5, 5.5, 0.01},
                      EqualCase{"OnePoint", {{4, 10}}, 4, 4.5, 0.01, 10, 15, 0.1},
                      EqualCase{"OneNegativePoint", {{-4, -0.003}}, -4.5, -4, 0.01, -0.005, 0, 1e-4},
                      EqualCase{"EqualXOnly", {{2, 1}, {2, 3}}, 2, 2.5, 0.01, 0.5, 3.5, 0.05},
                      EqualCase{"AllZero", {{0, 0}, {0, 0}}, -1.5, 1.5, 0.05, -1.5, 1.5, 0.05}),
    [](const auto& info) { return std::string(info.param.name); });

// Points a logarithmic axis drops are said in one line above the plot area, on the automatic
// scale and the chosen one alike; nothing is written there when none is dropped.
struct DroppedCase {
  const char* name;
  int xatype, yatype;
  std::vector<std::pair<double, double>> points;
  bool said;
};

class DroppedPoints : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(DroppedPoints, AreSaidAboveThePlotArea) {
  const DroppedCase& c = GetParam();
  for (const std::string& scale : {std::string("\r"), std::string("NNN")}) {
    Scenario s;
    UseAxisTypes(s, c.xatype, c.yatype);
    s.Type(EnterPairs(c.points) + "G\r" + scale);
    s.Run();
    ASSERT_TRUE(s.keys.GraphicsMode()) << scale;
    int ink = 0;  // the note's row, between the plot title and the plot area
    for (int y = 22; y <= 40; ++y) {
      for (int x = 30; x <= 620; ++x) ink += s.program.framebuffer.Pixel(x, y) == 15 ? 1 : 0;
    }
    EXPECT_EQ(ink > 0, c.said) << scale;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DroppedPoints,
    ::testing::Values(DroppedCase{"LogXZeroAndNegative", 1, 0, {{-1, 1}, {0, 2}, {1, 3}, {10, 4}}, true},
                      DroppedCase{"LogYZero", 0, 1, {{1, 0}, {2, 5}, {3, 50}}, true},
                      DroppedCase{"LogBothAllPositive", 1, 1, {{1, 2}, {10, 20}, {100, 200}}, false},
                      DroppedCase{"LinearWithNegatives", 0, 0, {{-1, -2}, {0, 0}, {3, 4}}, false},
                      DroppedCase{"LogXNothingShowable", 1, 0, {{-3, 1}, {-1, 2}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Data so large that the automatic scale cannot be mapped onto the screen: a linear axis needs
// room for its margins beyond the rounded limits, a logarithmic one ends at 1E308. The error
// stands on the text screen like a limit error, and the next key is the next command.
struct TooLargeCase {
  const char* name;
  Points points;
  int xatype;
  int yatype;
  std::string_view error;  // empty: the data are still plotted
};

class TooLarge : public ::testing::TestWithParam<TooLargeCase> {};

TEST_P(TooLarge, ForTheAutomaticScaleIsAnError) {
  const TooLargeCase& c = GetParam();
  Scenario s;
  UseAxisTypes(s, c.xatype, c.yatype);
  s.Type(EnterPairs(c.points) + kPlot);
  s.Run();
  if (c.error.empty()) {
    EXPECT_TRUE(s.keys.GraphicsMode());
    const plot::PlotWindow& w = s.program.plotWindow;
    EXPECT_EQ(s.program.draw.x.origin, w.x.fullMin);
    EXPECT_EQ(s.program.draw.y.origin, w.y.fullMin);
    return;
  }
  EXPECT_THAT(s.Screen(), HasSubstr("\n" + std::string(c.error) + "\n\nHIT ANY KEY TO CONTINUE"));
  EXPECT_FALSE(s.keys.GraphicsMode());

  Scenario next;
  UseAxisTypes(next, c.xatype, c.yatype);
  next.Type(EnterPairs(c.points) + kPlot + "\r");
  next.Run();
  EXPECT_THAT(next.Screen(), HasSubstr(kMainScreenBanner));
}

constexpr double kLargest = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, TooLarge,
    ::testing::Values(TooLargeCase{"OnePointAtTheLowestDouble", {{-kLargest, 0}}, 0, 0, plot::kXTooLargeError},
                      TooLargeCase{"XUpToTheLargestDouble", {{1.1e307, 1}, {1.6e308, 2}}, 0, 0, plot::kXTooLargeError},
                      TooLargeCase{"YAcrossTheWholeRange", {{1, kLargest}, {2, -kLargest}}, 0, 0, plot::kYTooLargeError},
                      TooLargeCase{"XAndYTheXFirst", {{kLargest, kLargest}, {1, 1}}, 0, 0, plot::kXTooLargeError},
                      TooLargeCase{"XAboveTheTopDecade", {{1.5e308, 1}, {1, 2}}, 1, 0, plot::kXTooLargeError},
                      TooLargeCase{"YAboveTheTopDecade", {{1, 1.5e308}, {2, 2}}, 0, 1, plot::kYTooLargeError},
                      TooLargeCase{"LargeButMappable", {{-5e307, -5e307}, {5e307, 5e307}}, 0, 0, ""},
                      TooLargeCase{"TopDecadeOnLogAxes", {{1e308, 9e307}, {1, 2}}, 1, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChosenLimits, ASinglePointGetsRoomAroundIt) {
  Scenario s;
  s.Type(EnterPairs({{4, 10}}) + "G\rNNN");
  s.Run();
  EXPECT_DOUBLE_EQ(s.session.Scales().x.min, 3);
  EXPECT_DOUBLE_EQ(s.session.Scales().x.max, 5);
  EXPECT_DOUBLE_EQ(s.session.Scales().y.min, 7.5);
  EXPECT_DOUBLE_EQ(s.session.Scales().y.max, 12.5);

  Scenario negative;
  negative.Type(EnterPairs({{-4, 10}}) + "G\rNNN");
  negative.Run();
  EXPECT_DOUBLE_EQ(negative.session.Scales().x.min, -5);
  EXPECT_DOUBLE_EQ(negative.session.Scales().x.max, -3);
}

TEST(ChosenLimits, AnyAnswerButNGivesTheAutomaticScale) {
  for (const char* answer : {"\r", "Y", "x", " "}) {
    Scenario s;
    s.Type(EnterPairs(TwentyPoints()) + "G\r" + answer);
    s.Run();
    EXPECT_FALSE(s.session.Scales().chosen) << answer;
    EXPECT_THAT(s.Transcript(), Not(HasSubstr("Min X: ")));
  }
  Scenario lower;
  lower.Type(EnterPairs(TwentyPoints()) + "G\rnNN");
  lower.Run();
  EXPECT_TRUE(lower.session.Scales().chosen);
}

// Q at any of the three questions ends the program once the display is closed.
class QuitAtAPrompt : public ::testing::TestWithParam<const char*> {};

TEST_P(QuitAtAPrompt, EndsTheProgramThroughTheExitHandlerAfterTheDisplay) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + "G\r" + GetParam() + "\r");
  EXPECT_TRUE(s.Run());
  EXPECT_THAT(s.Screen(), HasSubstr("Thank YOU for using Quorvel!"));
  EXPECT_EQ(s.program.configurationSaves, 1);
  EXPECT_FALSE(s.keys.GraphicsMode());
}

INSTANTIATE_TEST_SUITE_P(Prompts, QuitAtAPrompt, ::testing::Values("Q", "NQN", "NNQ"));

TEST(GraphDisplay, AGraphicsStartFailureEndsTheProgram) {
  Scenario s(16, platform::GraphicsHardware{platform::DisplayAdapter::None, {}});
  s.Type(EnterPairs(TwentyPoints()) + "G\r");
  EXPECT_TRUE(s.Run());
  EXPECT_THAT(s.Transcript(), HasSubstr("Graphics Initialization Error: "));
  EXPECT_THAT(s.Screen(), HasSubstr("Thank YOU for using Quorvel!"));
}

// ---- The interpolation cursor --------------------------------------------------------------

std::string ReadoutAt(double x, const numeric::FitModel& fit) {
  return plot::CursorReadout(x, numeric::EvaluateFit(fit, x));
}

TEST(InterpolationCursor, StartsInTheMiddleAndStopsAtTheRightEnd) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + kFitCubic + kGraphicalInterpolation);
  Repeat(platform::keys::kRight, 300, s);
  s.Type("\r");
  s.Run();
  const plot::PlotScales& scales = s.session.Scales();
  EXPECT_EQ(s.program.settings.plot.plotName, " ");
  EXPECT_THAT(s.Transcript(), HasSubstr(ReadoutAt(10.5, s.session.Fit())));
  // At the right end each further step shows the same read-out again.
  const std::string atEnd = ReadoutAt(scales.x.max, s.session.Fit());
  const int steps = scales.x.pixelMax - plot::CursorColumnOf(scales, s.program.plotWindow, 10.5);
  EXPECT_EQ(Count(s.Transcript(), atEnd), 300 - steps + 1);
  EXPECT_EQ(GraphicsText(s.program.framebuffer, plot::kReadoutColumn, plot::kReadoutRow, 60), atEnd);
  EXPECT_TRUE(s.keys.GraphicsMode());  // the plot waits for the key that closes it
}

// X limits whose sum is beyond the largest double: the cursor still starts at their middle.
TEST(InterpolationCursor, StartsInTheMiddleOfLimitsNearTheLargestDoubles) {
  Scenario s;
  s.Type(EnterPairs({{8e307, 1}, {9e307, 2}, {1.1e308, 3}}) + "CL1\rN" + kGraphicalInterpolation + "Q");
  s.Run();
  ASSERT_TRUE(s.session.Overlay().fitValid);
  const plot::PlotScales& scales = s.session.Scales();
  EXPECT_THAT(s.Transcript(), HasSubstr(ReadoutAt(9.5e307, s.session.Fit())));
  EXPECT_THAT(s.Transcript(), Not(HasSubstr("Infinity")));
  EXPECT_NEAR(plot::CursorColumnOf(scales, s.program.plotWindow, 9.5e307), (scales.x.pixelMin + scales.x.pixelMax) / 2, 1);
}

TEST(InterpolationCursor, CtrlLeftFifteenPixelsFromTheLeftEndReachesItExactly) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + kFitCubic + kGraphicalInterpolation);
  Repeat(platform::keys::kLeft, 300, s);
  Repeat(platform::keys::kRight, 15, s);
  s.Press(platform::keys::Grey(platform::keys::scan::kCtrlLeft));
  s.Type("Q\r");
  s.Run();
  const plot::PlotScales& scales = s.session.Scales();
  const std::string fifteenIn = ReadoutAt(scales.x.min + 15 * scales.x.perPixel, s.session.Fit());
  const std::string atStart = ReadoutAt(scales.x.min, s.session.Fit());
  EXPECT_THAT(s.Transcript(), HasSubstr(fifteenIn + ReadoutAt(scales.x.min, s.session.Fit())));
  EXPECT_EQ(GraphicsText(s.program.framebuffer, plot::kReadoutColumn, plot::kReadoutRow, 60), atStart);
}

TEST(InterpolationCursor, RunsBetweenChosenLimitsBeyondTheData) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + kFitCubic + "CIG" + "NY-5\r25\rN");
  Repeat(platform::keys::kRight, 300, s);
  Repeat(platform::keys::kLeft, 600, s);
  s.Type("Q");
  s.Run();
  EXPECT_THAT(s.Transcript(), HasSubstr(ReadoutAt(10, s.session.Fit())));  // the middle of -5..25
  EXPECT_THAT(s.Transcript(), HasSubstr(ReadoutAt(25, s.session.Fit())));
  EXPECT_EQ(GraphicsText(s.program.framebuffer, plot::kReadoutColumn, plot::kReadoutRow, 60),
            ReadoutAt(-5, s.session.Fit()));
}

TEST(InterpolationCursor, LowerCaseQAndOtherKeysDoNothingUpperCaseQEnterAndEscEnd) {
  for (const char* end : {"Q", "\r", "\x1b"}) {
    Scenario s;
    s.Type(EnterPairs(TwentyPoints()) + kFitCubic + kGraphicalInterpolation + "qx");
    s.Press(platform::keys::Function(platform::keys::scan::kF1));
    s.Type(end);
    s.Type("B");  // closes the plot and runs as a command
    s.Run();
    EXPECT_EQ(Count(s.Transcript(), " X = "), 1) << end;  // nothing moved: one read-out
    EXPECT_THAT(s.Transcript(), HasSubstr("Bell now OFF"));
  }
}

TEST(InterpolationCursor, LettersMoveLikeTheirKeys) {
  Scenario s;
  s.Type(EnterPairs(TwentyPoints()) + kFitCubic + kGraphicalInterpolation + "MtKs" + "Q\r");
  s.Run();
  EXPECT_EQ(Count(s.Transcript(), " X = "), 5);
}

TEST(InterpolationCursor, TheBlinkLeavesThePictureAsItWas) {
  Scenario still;
  still.Type(EnterPairs(TwentyPoints()) + kFitCubic + kGraphicalInterpolation + "Q");
  still.Run();
  Scenario moved;
  moved.Type(EnterPairs(TwentyPoints()) + kFitCubic + kGraphicalInterpolation);
  Repeat(platform::keys::kRight, 20, moved);
  Repeat(platform::keys::kLeft, 20, moved);
  moved.Type("Q");
  moved.Run();
  // Below the read-out (whose X is now that of the column, not the middle) nothing differs.
  const platform::Framebuffer& a = moved.program.framebuffer;
  const platform::Framebuffer& b = still.program.framebuffer;
  int differences = 0;
  for (int y = 3 * 16; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) differences += a.Pixel(x, y) != b.Pixel(x, y);
  }
  EXPECT_EQ(differences, 0);
}

// The cursor image is made at the screen centre before the points are drawn; making it leaves
// no trace there on a coloured plot background either.
TEST(InterpolationCursor, LeavesNoHoleInAColouredPlotBackground) {
  for (const uint16_t background : {1, 7}) {
    config::PlotSettings plot;
    plot.colorBackground = background;
    plot.plotName = " ";  // as the graphical interpolation sets it
    Scenario withCursor;
    UseSettings(withCursor, plot);
    withCursor.Type(EnterPairs(TwentyPoints()) + kFitCubic + kGraphicalInterpolation + "Q");
    withCursor.Run();
    Scenario plain;
    UseSettings(plain, plot);
    plain.Type(EnterPairs(TwentyPoints()) + kFitCubic + kPlot);
    plain.Run();
    ASSERT_TRUE(withCursor.keys.GraphicsMode());
    ASSERT_TRUE(plain.keys.GraphicsMode());
    // Below the read-out line the two pictures are the same.
    const platform::Framebuffer& a = withCursor.program.framebuffer;
    const platform::Framebuffer& b = plain.program.framebuffer;
    int differences = 0;
    for (int y = 3 * 16; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) differences += a.Pixel(x, y) != b.Pixel(x, y);
    }
    EXPECT_EQ(differences, 0) << "background " << background;
    EXPECT_EQ(a.Pixel(a.Width() / 2 - 1, a.Height() / 2 - 1), background);
  }
}

// ---- Data that are hard to plot ------------------------------------------------------------

struct HardCase {
  const char* name;
  Points points;
  int xatype;
  int yatype;
  bool logXDrawn = false;  // a logarithmic axis with nothing above zero is drawn linear
  bool logYDrawn = false;
  std::string chosen = "NNN";  // the answers on the chosen path
};

class HardData : public ::testing::TestWithParam<HardCase> {};

bool AllFinite(const plot::PlotScales& s) {
  for (double v : {s.x.min, s.x.max, s.y.min, s.y.max, s.x.perPixel, s.y.perPixel}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Both paths draw a picture and come back; nothing on the screen is NaN.
TEST_P(HardData, PlotOnBothPaths) {
  const HardCase& c = GetParam();
  for (const std::string& path : {std::string("\r"), c.chosen}) {
    Scenario s;
    UseAxisTypes(s, c.xatype, c.yatype);
    s.Type(EnterPairs(c.points) + "G\r" + path);
    s.Run();
    EXPECT_TRUE(s.keys.GraphicsMode()) << c.name << " " << path;
    EXPECT_TRUE(AllFinite(s.session.Scales())) << c.name;
    EXPECT_THAT(s.Transcript(), Not(HasSubstr("NaN"))) << c.name;
    const auto& w = s.program.plotWindow;
    EXPECT_LT(w.x.min, w.x.max) << c.name;
    EXPECT_LT(w.y.min, w.y.max) << c.name;
    EXPECT_EQ(w.x.IsLog(), c.logXDrawn) << c.name << " " << path;
    EXPECT_EQ(w.y.IsLog(), c.logYDrawn) << c.name << " " << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HardData,
    ::testing::Values(HardCase{"AllXEqual", {{5, 1}, {5, 2}, {5, 3}}, 0, 0},
                      HardCase{"AllFEqual", {{1, 7}, {2, 7}, {3, 7}}, 0, 0},
                      HardCase{"OnePointAtZero", {{0, 0}}, 0, 0},
                      HardCase{"AllZero", {{0, 0}, {0, 0}}, 0, 0},
                      HardCase{"AllZeroLogLog", {{0, 0}, {0, 0}}, 1, 1, false, false},
                      HardCase{"NegativesOnLogX", {{-5, 1}, {-2, 2}, {-1, 3}}, 1, 0},
                      HardCase{"NegativesOnLogY", {{1, -5}, {2, -2}, {3, -1}}, 0, 1},
                      HardCase{"MixedSignsLogLog", {{-5, -1}, {0, 0}, {20, 30}, {5000, 400}}, 1, 1, true, true},
                      HardCase{"OnePositiveLogX", {{-5, 1}, {0, 2}, {7, 3}}, 1, 0, true, false},
                      HardCase{"EqualPositiveLogX", {{7, 1}, {7, 2}}, 1, 0, true, false},
                      HardCase{"HugeSpan", {{-2e9, -2e9}, {2e9, 2e9}}, 0, 0},
                      HardCase{"LogXChosenBelowZero", {{1, 1}, {100, 2}}, 1, 0, true, false, "NY-5\r-1\rN"},
                      HardCase{"Tiny", {{1e-300, 1e-300}, {2e-300, 3e-300}}, 1, 1, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The cursor on a constant fit and on logarithmic axes whose data have values without a logarithm.
TEST(HardData, TheCursorRunsOnAConstantFitAndOnLogAxesWithNegatives) {
  struct Case {
    Points points;
    int xatype;
    int yatype;
  };
  for (const Case& c : {Case{{{1, 7}, {2, 7}, {3, 7}, {4, 7}}, 0, 0}, Case{{{-5, -1}, {2, 4}, {30, 9}, {400, 16}}, 1, 1},
                        Case{{{1, -5}, {2, -2}, {3, -1}, {4, 3}}, 0, 1}}) {
    Scenario s;
    UseAxisTypes(s, c.xatype, c.yatype);
    s.Type(EnterPairs(c.points) + "CL1\rN" + kGraphicalInterpolation);
    Repeat(platform::keys::kRight, 300, s);
    Repeat(platform::keys::kLeft, 600, s);
    s.Type("Q\r");
    EXPECT_TRUE(s.Run() || s.keys.ScriptEmpty());
    EXPECT_THAT(s.Transcript(), Not(HasSubstr("NaN")));
    EXPECT_TRUE(AllFinite(s.session.Scales()));
  }
}

// ---- Whole displays, pixel for pixel ---------------------------------------------------------

struct PictureCase {
  const char* name;
  Points points;
  config::PlotSettings plot;
  std::string keys;  // after the data are entered; the display then waits for its last key
};

config::PlotSettings AxisTypes(int xatype, int yatype) {
  config::PlotSettings plot;
  plot.xatype = static_cast<int16_t>(xatype);
  plot.yatype = static_cast<int16_t>(yatype);
  return plot;
}

Points Decay() {
  Points points;
  for (int i = 0; i < 20; ++i) points.emplace_back(20.0 * std::pow(250.0, i / 19.0), 800.0 * std::exp(-i / 4.0));
  return points;
}

Points AcrossZero() {
  Points points;
  for (int i = 0; i < 20; ++i) points.emplace_back(-8 + i, 0.4 * (i - 8) * (i - 8) - 12 + (i % 3));
  return points;
}

Points AllXNegative() {
  Points points;
  for (int i = 0; i < 20; ++i) points.emplace_back(-100 + 5 * i, 30 + 10 * std::sin(i / 3.0));
  return points;
}

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

// A quadratic in X at X spaced evenly on a logarithmic axis, 20 to 5000.
Points LogSpacedQuadratic() {
  Points points;
  for (int i = 0; i < 20; ++i) {
    const double x = 20.0 * std::pow(250.0, i / 19.0);
    points.emplace_back(x, 100 + 0.2 * x - 0.00003 * x * x);
  }
  return points;
}

class Picture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Picture, MatchesTheGolden) {
  const PictureCase& c = GetParam();
  Scenario s;
  UseSettings(s, c.plot);
  s.Type(EnterPairs(c.points) + c.keys);
  EXPECT_FALSE(s.Run());  // still showing the plot
  ASSERT_TRUE(s.keys.GraphicsMode());
  golden::ExpectMatchesGolden(s.program.framebuffer, std::string("graph_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, Picture,
    ::testing::Values(PictureCase{"cubic_fit", TwentyPoints(), {}, std::string(kFitCubic) + kPlot},
                      PictureCase{"log_x", Decay(), AxisTypes(1, 0), kPlot},
                      PictureCase{"log_log", Decay(), AxisTypes(1, 1), "GD\r\r"},
                      PictureCase{"chosen_across_zero", AcrossZero(), {}, "G\rNY-10\r15\rY-20\r30\r"},
                      PictureCase{"all_x_negative", AllXNegative(), {}, "GS\r\r"},
                      PictureCase{"band", TwentyPoints(), {}, "GB20\r\r\r"},
                      PictureCase{"moving_averages", TwentyPoints(), {}, "CA5\r3\r" + std::string(kPlot)},
                      PictureCase{"interpolation", TwentyPoints(), {},
                                  std::string(kFitCubic) + kGraphicalInterpolation + "ttMMQ"},
                      PictureCase{"interpolation_log_x", LogSpacedQuadratic(), AxisTypes(1, 0),
                                  "CL2\rN" + std::string(kGraphicalInterpolation) + "sssKQ"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// The column / row at which the whole-screen full-window mapping of a 640 x 480 plot puts
// value v of an axis lo..hi (the plot area takes 15 % .. 95 % of the width, 12 % .. 88 % of
// the height, rows counted downwards).
int FullWindowColumn(double v, double lo, double hi) {
  return static_cast<int>(std::nearbyint(639 * (0.15 + 0.8 * (v - lo) / (hi - lo))));
}
int FullWindowRow(double v, double lo, double hi) {
  return 479 - static_cast<int>(std::nearbyint(479 * (0.12 + 0.76 * (v - lo) / (hi - lo))));
}

// X 5..87 on an axis 0..100 and F(X) 10..50 on 5..55: limits where the plot-area mapping
// would round one pixel differently from the full-window mapping the cursor takes them from.
TEST(InterpolationCursor, TheLimitsPixelsComeFromTheFullWindowMapping) {
  Scenario s;
  s.Type(EnterPairs(Points{{5, 10}, {30, 22}, {60, 37}, {87, 50}}) + "CL1\rN" + kGraphicalInterpolation + "Q");
  s.Run();
  const plot::PlotScales& scales = s.session.Scales();
  const plot::PlotWindow& w = s.program.plotWindow;
  ASSERT_EQ(w.x.min, 0);
  ASSERT_EQ(w.x.max, 100);
  ASSERT_EQ(w.y.min, 5);
  ASSERT_EQ(w.y.max, 55);
  EXPECT_EQ(scales.x.pixelMin, FullWindowColumn(5, 0, 100));
  EXPECT_EQ(scales.x.pixelMax, FullWindowColumn(87, 0, 100));
  EXPECT_EQ(scales.y.pixelMin, FullWindowRow(10, 5, 55));
  EXPECT_EQ(scales.y.pixelMax, FullWindowRow(50, 5, 55));
  EXPECT_DOUBLE_EQ(scales.x.perPixel, 82.0 / (scales.x.pixelMax - scales.x.pixelMin));
  EXPECT_DOUBLE_EQ(scales.y.perPixel, 40.0 / (scales.y.pixelMin - scales.y.pixelMax));
}

}  // namespace
}  // namespace scenario
