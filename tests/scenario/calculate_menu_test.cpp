// A user's sessions with the Calculate menu: the fit and its order limit, the report's
// pauses, smoothing, moving averages, interpolation and the Q answer that ends the program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/calculate_menu.h"
#include "numeric/fit_evaluation.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char kStatusLine[] = "HIT RETURN FOR COMMAND MENU";
const char kNoFit[] = "ERROR: You must first run the LsqFit option";

// The same with X = 1, 2, 3, ...
std::string EnterPoints(const std::vector<double>& f) {
  std::vector<std::pair<double, double>> points;
  for (size_t i = 0; i < f.size(); ++i) points.emplace_back(static_cast<double>(i + 1), f[i]);
  return EnterPairs(points);
}

std::vector<double> Quadratic(int count) {
  std::vector<double> f;
  for (int i = 1; i <= count; ++i) f.push_back(1.0 + 0.5 * i + 0.25 * i * i + (i % 3) * 0.01);
  return f;
}

TEST(CalculateMenu, ShowsItsMenuLineAndRedrawsItForOtherKeys) {
  Scenario s;
  s.Type(EnterPoints({1, 2, 3}) + "CZ");
  s.Run();
  EXPECT_EQ(s.Row(1), std::string(app::kCalculateMenu));
  EXPECT_EQ(s.console.Screen().At(1, 1).attr, 0x1F);
  EXPECT_EQ(Count(s.Transcript(), std::string(app::kCalculateMenu)), 2);
}

TEST(CalculateMenu, EscLeavesWithoutAStatusLine) {
  Scenario s;
  s.Type(EnterPoints({1, 2, 3}) + "C\x1b");
  s.Run();
  EXPECT_FALSE(s.session.Overlay().fitValid);
  EXPECT_THAT(s.Screen(), Not(HasSubstr(kStatusLine)));
}

struct OrderLimitCase {
  const char* name;
  int points;
  int refusedOrder;
  int limit;
};

class FitOrderLimit : public ::testing::TestWithParam<OrderLimitCase> {};

TEST_P(FitOrderLimit, RefusesAnOrderAboveTheLimitAndFitsAtTheLimit) {
  const OrderLimitCase& c = GetParam();
  Scenario s;
  s.Type(EnterPoints(Quadratic(c.points)) + "CL" + std::to_string(c.refusedOrder) + "\r");
  s.Type(std::to_string(c.limit) + "\r\r");  // the limit fits; Enter skips the table
  s.Run();
  EXPECT_THAT(s.Transcript(), HasSubstr("\a\aError: max LsqFit poly order = " + std::to_string(c.limit)));
  EXPECT_GE(s.keys.BellCount(), 2);
  EXPECT_TRUE(s.session.Overlay().fitValid);
  EXPECT_EQ(s.session.Fit().termCount, c.limit + 1);
  EXPECT_THAT(s.Screen(), HasSubstr("Correlation coefficient is"));
  EXPECT_EQ(s.Row(25), kStatusLine);
}

// The refusal is not wiped by the prompt that comes back: it stands under it until the answer.
TEST_P(FitOrderLimit, TheRefusalStaysUnderTheReturningPrompt) {
  const OrderLimitCase& c = GetParam();
  Scenario s;
  s.Type(EnterPoints(Quadratic(c.points)) + "CL" + std::to_string(c.refusedOrder) + "\r");
  s.Run();  // the keys end at the prompt asked again
  EXPECT_EQ(s.Row(1).substr(0, 24), "LsqFit Order?, 0 to end:");
  const std::string row = s.Row(3);
  EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), "Error: max LsqFit poly order = " + std::to_string(c.limit));
}

INSTANTIATE_TEST_SUITE_P(Points, FitOrderLimit,
                         ::testing::Values(OrderLimitCase{"FivePoints", 5, 5, 4},
                                           OrderLimitCase{"TwelvePoints", 12, 12, 11},
                                           OrderLimitCase{"TwentyPoints", 20, 12, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitOrder, ElevenShowsCoefficientsUpToA11) {
  Scenario s;
  s.Type(EnterPoints(Quadratic(12)) + "CL11\r\r");
  s.Run();
  EXPECT_THAT(s.Screen(), HasSubstr("\nA11 = "));
  EXPECT_THAT(s.Screen(), HasSubstr("\nA10 = "));
}

TEST(FitOrder, ZeroEndsThePromptEvenWithAnEmptyTable) {
  // Esc at the mode prompt leaves earlier data "present" with no points in it.
  Scenario s;
  s.Type(EnterPoints({1, 4, 9}) + "\rK\x1b" + "CL0\r");
  s.Run();
  EXPECT_EQ(s.session.Data().count, 0);
  EXPECT_EQ(s.Row(25), kStatusLine);
  EXPECT_THAT(s.Transcript(), Not(HasSubstr("Error: max LsqFit poly order")));
  EXPECT_EQ(app::MaxFitOrder(0), 0);
  EXPECT_EQ(app::MaxFitOrder(1), 0);
  EXPECT_EQ(app::MaxFitOrder(3), 2);
}

TEST(FitOrder, ZeroOrNegativeEndsWithoutAFit) {
  for (const char* order : {"0", "-3"}) {
    Scenario s;
    s.Type(EnterPoints({1, 4, 9}) + "CL" + order + "\r");
    s.Run();
    EXPECT_FALSE(s.session.Overlay().fitValid) << order;
    EXPECT_EQ(s.session.Fit().termCount, 0) << order;
    EXPECT_EQ(s.Row(25), kStatusLine) << order;
  }
}

TEST(FitOrder, WithOnePointOnlyZeroEndsThePrompt) {
  Scenario s;
  s.Type(EnterPoints({5}) + "CL1\r0\r");
  s.Run();
  EXPECT_THAT(s.Transcript(), HasSubstr("Error: max LsqFit poly order = 0"));
  EXPECT_FALSE(s.session.Overlay().fitValid);
  EXPECT_EQ(s.Row(25), kStatusLine);
}

TEST(FitOrder, ASingularFitShowsItsMessageAndNoReport) {
  Scenario s;
  s.Type(EnterPairs({{2, 1}, {2, 2}, {2, 3}}) + "CL1\r");
  s.Run();
  EXPECT_THAT(s.Screen(), HasSubstr("Error: singular matrix....aborting"));
  EXPECT_THAT(s.Transcript(), Not(HasSubstr("Display original and calculated data?")));
  EXPECT_FALSE(s.session.Overlay().fitValid);
  EXPECT_EQ(s.Row(25), kStatusLine);
}

TEST(FitOrder, OverflowIsAnErrorLineAndTheMenuGoesOn) {
  Scenario s;
  s.Type(EnterPoints({1e300, 1e-30, -1e300, 5}) + "CL1\r");
  s.Run();
  EXPECT_THAT(s.Screen(), HasSubstr("ERROR: Arithmetic overflow in LsqFit"));
  EXPECT_FALSE(s.session.Overlay().fitValid);
  EXPECT_EQ(s.session.Data().count, 4);
  EXPECT_EQ(s.Row(25), kStatusLine);

  Scenario next;  // the program goes on: statistics overflow as well, then a moving average
  next.Type(EnterPairs({{3, 1e300}, {1, 1e-30}, {2, -1e300}, {4, 5}}) + "CL1\r\rCS\rCA2\r0\r");
  next.Run();
  EXPECT_THAT(next.Transcript(), HasSubstr("ERROR: Arithmetic overflow in Statistics"));
  EXPECT_EQ(next.session.Data().x[1], 3);  // not sorted
  EXPECT_EQ(next.session.Overlay().movAvgPoints1, 2);
}

struct PagingCase {
  int points;
  int pauses;
};

class FitReportPaging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(FitReportPaging, PausesAsTheTableNeeds) {
  const PagingCase& c = GetParam();
  Scenario s;
  s.Type(EnterPoints(Quadratic(c.points)) + "CL2\rY" + std::string(static_cast<size_t>(c.pauses), '\r'));
  s.Run();
  EXPECT_EQ(Count(s.Transcript(), "HIT RETURN FOR MORE"), c.pauses);
  EXPECT_TRUE(s.session.Overlay().fitValid);
  EXPECT_EQ(s.Row(25), kStatusLine);  // every pause got its key; nothing waits any more
}

INSTANTIATE_TEST_SUITE_P(Points, FitReportPaging,
                         ::testing::Values(PagingCase{20, 1}, PagingCase{21, 2}, PagingCase{22, 1}),
                         [](const auto& info) { return std::to_string(info.param.points) + "Points"; });

TEST(Smoothing, BothSmoothsFOfXFirstThenX) {
  Scenario s;
  s.Type(EnterPoints({1, 2, 6, 2, 1}) + "CMB3\r3\r");
  s.Run();
  const std::string& t = s.Transcript();
  const size_t f = t.find("Smoothing F(x)");
  const size_t x = t.find("Smoothing X");
  ASSERT_NE(f, std::string::npos);
  ASSERT_NE(x, std::string::npos);
  EXPECT_LT(f, x);
  EXPECT_THAT(s.Screen(), HasSubstr("Smoothing Complete!"));
  EXPECT_NEAR(s.session.Data().f[3], 10.0 / 3, 1e-15);
  EXPECT_NEAR(s.session.Data().f[1], 22.0 / 9, 1e-15);
  EXPECT_DOUBLE_EQ(s.session.Data().x[3], 3.0);  // 2, 3, 4 average to 3
  EXPECT_EQ(s.Row(25), kStatusLine);
}

TEST(Smoothing, ARefusedAnswerBeepsAndAsksAgainAndNoneChangesNothing) {
  Scenario s;
  s.Type(EnterPoints({1, 2, 6, 2, 1}) + "CMqN");
  s.Run();
  EXPECT_EQ(s.Row(1), "Smooth X, F(X), Both, or None? N");
  EXPECT_THAT(s.Screen(), Not(HasSubstr("Smoothing Complete!")));
  EXPECT_EQ(s.session.Data().f[3], 6.0);
}

TEST(Smoothing, KeepsTheFitValidAndTheCurveItDraws) {
  Scenario s;
  s.Type(EnterPoints({1, 4, 9, 16, 25}) + "CL2\r\r\rCMF3\r\rCS");
  s.Run();
  EXPECT_TRUE(s.session.Overlay().fitValid);
  // Statistics after smoothing store new means; the fitted curve stays that of the fit.
  EXPECT_NE(s.session.Fit().Favg, 11.0);
  EXPECT_NEAR(numeric::EvaluateFit(s.session.Fit(), 3.0), 9.0, 1e-12);
}

TEST(MovingAverages, ChoosingThemClearsTheFitSoInterpolationAsksForOne) {
  Scenario s;
  s.Type(EnterPoints({1, 4, 9, 16, 25}) + "CL2\r\r\rCA9\r5\r0\rCI");
  s.Run();
  EXPECT_EQ(s.session.Overlay().movAvgPoints1, 5);  // 9 was refused, 5 (the point count) accepted
  EXPECT_EQ(s.session.Overlay().movAvgPoints2, 0);
  EXPECT_FALSE(s.session.Overlay().fitValid);
  EXPECT_EQ(s.session.Overlay().bandFactor, 0.0);
  EXPECT_EQ(s.Row(1), kNoFit);
  EXPECT_THAT(s.Screen(), Not(HasSubstr(kStatusLine)));
}

TEST(MovingAverages, ANegativeCountIsRefused) {
  Scenario s;
  s.Type(EnterPoints({1, 4, 9}) + "CA-1\r2\r3\r");
  s.Run();
  EXPECT_EQ(s.session.Overlay().movAvgPoints1, 2);
  EXPECT_EQ(s.session.Overlay().movAvgPoints2, 3);
  EXPECT_EQ(s.Row(12).find("Quorvel Ver:"), 19u);  // the main screen follows
}

TEST(Interpolation, WithoutAFitShowsTheMessageOnTheMenuLine) {
  Scenario s;
  s.Type(EnterPoints({1, 4, 9}) + "CI");
  s.Run();
  EXPECT_EQ(s.Row(1), kNoFit);
}

TEST(Interpolation, ManualShowsTheFittedValues) {
  Scenario s;
  s.Type(EnterPoints({2, 4}) + "CL1\r\r\rCIM3\rn");
  s.Run();
  EXPECT_THAT(s.Transcript(), HasSubstr("Manual or Graphical Interpolation? M\r\n"));
  EXPECT_THAT(s.Screen(), HasSubstr("F(X) =  6.00000000000000E+0000  more [Y/N]?"));
  EXPECT_FALSE(s.program.graphOptions.graphicalInterpolation);
  EXPECT_EQ(s.Row(25), kStatusLine);
}

TEST(Interpolation, QAtTheModePromptEndsTheProgramThroughTheExitHandler) {
  Scenario s;
  s.Type(EnterPoints({2, 4}) + "CL1\r\r\rCIxQ");
  EXPECT_TRUE(s.Run());
  EXPECT_THAT(s.Transcript(), HasSubstr("Manual or Graphical Interpolation? X\r\n"));  // refused, asked again
  EXPECT_THAT(s.Screen(), HasSubstr("Thank YOU for using Quorvel!"));
  EXPECT_THAT(s.Screen(), HasSubstr("Configuration Saved"));
  EXPECT_EQ(s.program.configurationSaves, 1);
}

TEST(Interpolation, EscAtTheModePromptRunsNothing) {
  Scenario s;
  s.Type(EnterPoints({2, 4}) + "CL1\r\r\rCI\x1b");
  s.Run();
  EXPECT_THAT(s.Transcript(), Not(HasSubstr("Interpolate new F(X)")));
  EXPECT_EQ(s.Row(25), kStatusLine);
}

TEST(Interpolation, AMonochromeDisplayGoesStraightToManual) {
  Scenario s(2);
  s.Type(EnterPoints({2, 4}) + "CL1\r\r\rCI5\rn");
  s.Run();
  EXPECT_FALSE(s.program.preferences.colorDisplay);
  EXPECT_THAT(s.Transcript(), Not(HasSubstr("Manual or Graphical")));
  EXPECT_THAT(s.Screen(), HasSubstr("Interpolate new F(X) at X = 5\nF(X) =  1.00000000000000E+0001"));
}

TEST(Interpolation, GraphicalRunsTheGraphHookWithABlankTitle) {
  Scenario s;
  int shown = 0;
  s.program.showInterpolationGraph = [&shown](app::Program& program, app::Session&) {
    ++shown;
    EXPECT_TRUE(program.graphOptions.graphicalInterpolation);
    return plot::GraphOutcome{};
  };
  s.program.settings.plot.plotName = "My plot";
  s.Type(EnterPoints({2, 4}) + "CL1\r\r\rCIG");
  s.Run();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(s.program.settings.plot.plotName, " ");
  EXPECT_EQ(s.Row(25), kStatusLine);

  Scenario enter;  // Enter means graphical as well
  enter.program.showInterpolationGraph = [&shown](app::Program&, app::Session&) {
    ++shown;
    return plot::GraphOutcome{};
  };
  enter.Type(EnterPoints({2, 4}) + "CL1\r\r\rCI\r");
  enter.Run();
  EXPECT_EQ(shown, 2);
}

TEST(Statistics, SortsTheDataAndWithOnePointShowsOnlyTheStatusLine) {
  Scenario s;
  s.Type(EnterPairs({{3, 30}, {1, 10}, {2, 20}}) + "CS");
  s.Run();
  EXPECT_EQ(s.session.Data().x[1], 1);
  EXPECT_EQ(s.session.Data().f[1], 10);
  EXPECT_EQ(s.session.Data().x[3], 3);
  EXPECT_EQ(s.session.Data().f[3], 30);
  EXPECT_THAT(s.Screen(), HasSubstr("Data Array Statistics for X and F(X) with 3 pts"));

  Scenario one;
  one.Type(EnterPoints({7}) + "CS");
  one.Run();
  EXPECT_THAT(one.Screen(), Not(HasSubstr("Data Array Statistics")));
  EXPECT_EQ(one.Row(25), kStatusLine);
}

}  // namespace
}  // namespace scenario
