// Seeded random sessions with the graph display: strange data sets (huge, tiny, equal,
// duplicate, mixed signs, up to 512 points), every axis type, grid, marker and overlay, chosen
// limits that are equal, inverted or out of range, long titles, and the interpolation cursor
// pushed to both ends. Each session must come back in milliseconds with a finite, upright
// scale that the drawing layer took, the data inside the automatic limits, the cursor between
// the X limits, nothing drawn by the points or the curves outside the plot area, and no NaN on
// the screen.

#include <gtest/gtest.h>

#include <chrono>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "config/configuration_file.h"
#include "platform/raster/png_snapshot.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

// Colours only the points and the curves use, so that the picture shows where they went.
constexpr int kPointColour = 4;
constexpr int kFitColour = 3;
constexpr int kBandColour = 5;
constexpr int kAverage1Colour = 2;
constexpr int kAverage2Colour = 6;

class Dice {
 public:
  explicit Dice(uint64_t seed) : engine_(seed) {}
  // 0..n-1, the same on every platform (no standard distribution).
  int Below(int n) { return static_cast<int>(engine_() % static_cast<uint64_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }
  double Unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  double Between(double lo, double hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::mt19937_64 engine_;
};

// One column of values of a kind that is hard to plot.
std::vector<double> Column(Dice& dice, int n) {
  std::vector<double> v(static_cast<size_t>(n));
  const int kind = dice.Below(14);
  const double c = dice.OneIn(2) ? dice.Between(-1e6, 1e6) : 0;
  for (int i = 0; i < n; ++i) {
    double& x = v[static_cast<size_t>(i)];
    switch (kind) {
      case 0: x = dice.Between(-10, 10); break;
      case 1: x = c; break;                                              // all equal
      case 2: x = dice.Between(-1e300, 1e300); break;                    // huge
      case 3: x = dice.Between(1e-300, 9e-300); break;                   // tiny
      case 4: x = dice.OneIn(2) ? DBL_MAX : -DBL_MAX; break;             // the extremes
      case 5: x = dice.Between(0, 5e9); break;                           // beyond 2^31
      case 6: x = i < 2 ? i : v[static_cast<size_t>(dice.Below(i))]; break;  // duplicates
      case 7: x = std::pow(10.0, dice.Between(-20, 20)); break;          // many decades
      case 8: x = dice.Between(-1e-5, 0); break;                         // at or below zero
      case 9: x = c + dice.Between(-1e-9, 1e-9) * (1 + std::fabs(c)); break;  // nearly equal
      case 10: x = dice.OneIn(3) ? 0 : dice.Between(1e300, DBL_MAX); break;
      case 11: x = 2147483647.0 + dice.Below(3) - 1; break;              // at the limit check
      case 12: x = dice.OneIn(2) ? DBL_TRUE_MIN : -DBL_TRUE_MIN; break;  // denormals
      default: x = i + 1; break;
    }
  }
  return v;
}

// A chosen limit: ordinary, equal to the other, inverted, out of range, at the edge of the
// range, or one the screen cannot tell from its neighbour.
std::string Limit(Dice& dice) {
  switch (dice.Below(8)) {
    case 0: return "0\r";
    case 1: return "5\r";
    case 2: return "-2147483647\r";
    case 3: return "2147483647\r";
    case 4: return "1e300\r3\r";  // refused, then 3
    case 5: return "5e-324\r";
    case 6: return "5.0000000000000009\r";
    default: return Typed(dice.Between(-100, 100)) + "\r";
  }
}

std::string ScaleAnswers(Dice& dice) {
  if (!dice.OneIn(2)) return "\r";
  std::string keys = "N";
  for (int axis = 0; axis < 2; ++axis) keys += dice.OneIn(2) ? "N" : "Y" + Limit(dice) + Limit(dice);
  return keys;
}

std::string GraphOptions(Dice& dice) {
  std::string keys;
  switch (dice.Below(7)) {
    case 0: keys += "D"; break;
    case 1: keys += "S"; break;
    case 2: keys += "H" + std::to_string(dice.Below(4) == 0 ? 32767 : dice.Below(12)) + "\r"; break;
    case 3: keys += "V" + std::to_string(dice.Below(12)) + "\r"; break;
    case 4: keys += "A" + std::to_string(dice.Below(30) - 3) + "\r" + std::to_string(dice.Below(30) - 3) + "\r"; break;
    default: break;
  }
  if (dice.OneIn(4)) keys += "B" + Typed(dice.OneIn(3) ? 99.999 : dice.Between(-10, 110)) + "\r";
  if (dice.OneIn(8)) keys += "P";
  return keys;
}

std::string CursorKeys(Dice& dice) {
  static constexpr char kMoves[] = "MtKsx";  // right, Ctrl+right, left, Ctrl+left, nothing
  std::string keys;
  const int count = dice.Below(80);
  for (int i = 0; i < count; ++i) {
    const char key = kMoves[dice.Below(5)];
    keys.append(static_cast<size_t>(dice.OneIn(3) ? 40 : 1), key);
  }
  return keys + "Q";
}

std::string Title(Dice& dice, int maxLength) {
  std::string t(static_cast<size_t>(dice.OneIn(2) ? maxLength : dice.Below(maxLength + 1)), ' ');
  for (char& ch : t) {
    ch = static_cast<char>(dice.OneIn(4) ? 0x57 : 1 + dice.Below(255));
    if (ch == 10 || ch == 13) ch = 0x57;
  }
  return t;
}

struct Session {
  std::vector<double> x, f;
  config::PlotSettings plot;
  std::string keys;  // after the terms screen
};

Session RandomSession(uint64_t seed) {
  Dice dice(seed);
  Session s;
  const int sizes[] = {0, 1, 2, 3, 5, 20, 512};
  const int n = dice.OneIn(3) ? 1 + dice.Below(60) : sizes[dice.Below(7)];
  s.x = Column(dice, n);
  s.f = Column(dice, n);
  config::PlotSettings& p = s.plot;
  p.xatype = static_cast<int16_t>(dice.Below(3) == 0 ? 0 : dice.Below(2));
  p.yatype = static_cast<int16_t>(dice.Below(2));
  // Styles and markers as a hand-edited configuration file may hold them.
  p.marker = static_cast<int16_t>(dice.OneIn(8) ? -32768 : dice.Below(6) - 1);
  p.gridLineType = static_cast<int16_t>(dice.Below(7) - 1);
  p.bandStyle1 = static_cast<int16_t>(dice.Below(7) - 1);
  p.bandStyle2 = static_cast<int16_t>(dice.Below(7) - 1);
  p.colorPoint = kPointColour;
  p.colorFit = kFitColour;
  p.colorBand = kBandColour;
  p.colorAverage1 = kAverage1Colour;
  p.colorAverage2 = kAverage2Colour;
  p.plotName = Title(dice, config::kMaxPlotNameLength);
  p.xaxisName = Title(dice, config::kMaxXaxisNameLength);
  p.yaxisName = Title(dice, config::kMaxYaxisNameLength);

  const int overlay = dice.Below(6);  // 0..2 a fit, 3 moving averages, otherwise none
  const bool fitted = overlay <= 2 && n >= 2;
  if (fitted) s.keys += "CL" + std::to_string(1 + dice.Below(std::min(n - 1, 11))) + "\rN";
  if (overlay == 3) {
    const int big = n + 5;
    s.keys += "CA" + std::to_string(dice.Below(n + 1)) + "\r" + std::to_string(dice.OneIn(3) ? big : dice.Below(n + 1)) +
              "\r" + (dice.OneIn(3) ? std::to_string(n) + "\r" : "");
  }
  if (fitted && !dice.OneIn(3)) {
    s.keys += "CIG" + ScaleAnswers(dice) + CursorKeys(dice);
  } else {
    s.keys += "G" + GraphOptions(dice) + "\r" + ScaleAnswers(dice);
  }
  return s;
}

// The points as a data file, every digit kept.
std::string DataFile(const Session& s) {
  std::string text = std::to_string(s.x.size()) + " = Total number of data points\r\n  I  X  F(X)\r\n";
  for (size_t i = 0; i < s.x.size(); ++i) {
    text += std::to_string(i + 1) + " " + Typed(s.x[i]) + " " + Typed(s.f[i]) + "\r\n";
  }
  return text;
}

bool Finite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Points the automatic scale left outside its limits (on a logarithmic axis of those the axis
// can show at all).
int PointsOutsideTheAxes(const Session& s, const plot::PlotWindow& w) {
  int outside = 0;
  for (size_t i = 0; i < s.x.size(); ++i) {
    const double x = s.x[i], f = s.f[i];
    if ((w.x.IsLog() && !plot::HasLogarithm(x)) || (w.y.IsLog() && !plot::HasLogarithm(f))) continue;
    if (x < w.x.min || x > w.x.max || f < w.y.min || f > w.y.max) ++outside;
  }
  return outside;
}

// The X of every cursor read-out on the screen's transcript.
std::vector<double> ReadoutXs(const std::string& transcript) {
  std::vector<double> xs;
  const std::string mark = " X = ";
  for (size_t at = transcript.find(mark); at != std::string::npos; at = transcript.find(mark, at + 1)) {
    xs.push_back(std::strtod(transcript.substr(at + mark.size(), 23).c_str(), nullptr));
  }
  return xs;
}

// Pixels in a point's or a curve's colour that lie outside the plot area.
int PixelsOutsidePlotArea(const platform::Framebuffer& fb, const plot::PlotWindow& w) {
  int outside = 0;
  for (int y = 0; y < fb.Height(); ++y) {
    for (int x = 0; x < fb.Width(); ++x) {
      const int c = fb.Pixel(x, y);
      const bool curve = c == kPointColour || c == kFitColour || c == kBandColour || c == kAverage1Colour ||
                         c == kAverage2Colour;
      const bool inside = x >= w.x.plotLow && x <= w.x.plotHigh && y >= w.y.plotHigh && y <= w.y.plotLow;
      if (curve && !inside) ++outside;
    }
  }
  return outside;
}

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

TEST(PlotFuzz, RandomSessionsComeBackWithASaneDisplay) {
  // More sessions, other seeds or pictures of each for a longer look: QUORVEL_FUZZ_CASES,
  // QUORVEL_FUZZ_FIRST, QUORVEL_FUZZ_PNG_DIR.
  const int cases = EnvInt("QUORVEL_FUZZ_CASES", 200);
  const int first = EnvInt("QUORVEL_FUZZ_FIRST", 1);
  const char* pictures = std::getenv("QUORVEL_FUZZ_PNG_DIR");
  double slowest = 0;
  int slowestSeed = 0;
  int plotted = 0;
  int cursors = 0;
  for (int seed = first; seed < first + cases; ++seed) {
    const Session session = RandomSession(static_cast<uint64_t>(seed));
    const auto start = std::chrono::steady_clock::now();
    Scenario s;
    config::Settings settings;
    settings.plot = session.plot;
    WriteFileBytes(s.directory.Path() / config::kConfigurationFileName, config::FormatConfiguration(settings));
    WriteFileBytes(s.directory.Path() / "FZ.DAT", DataFile(session));
    s.Type("\rFfz\rn" + session.keys);
    s.Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > slowest) {
      slowest = seconds;
      slowestSeed = seed;
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + " keys " + session.keys);
    EXPECT_LT(seconds, 5.0);  // generous: a session takes milliseconds
    EXPECT_EQ(s.Transcript().find("NaN"), std::string::npos);
    if (!s.keys.GraphicsMode()) continue;  // a limit error, or a session that went elsewhere
    ++plotted;
    const plot::PlotWindow& w = s.program.plotWindow;
    const plot::PlotScales& sc = s.session.Scales();
    EXPECT_TRUE(Finite({w.x.min, w.x.max, w.y.min, w.y.max, w.x.fullMin, w.x.fullMax, w.y.fullMin, w.y.fullMax}));
    // The margins are not lost in rounding, and the drawing layer took the last mapping it
    // was given (it refuses one it cannot use and keeps the one before).
    EXPECT_TRUE(w.x.fullMin < w.x.min && w.x.min < w.x.max && w.x.max < w.x.fullMax);
    EXPECT_TRUE(w.y.fullMin < w.y.min && w.y.min < w.y.max && w.y.max < w.y.fullMax);
    EXPECT_EQ(s.program.draw.x.origin, w.x.fullMin);
    EXPECT_EQ(s.program.draw.y.origin, w.y.fullMin);
    EXPECT_TRUE(Finite({sc.x.min, sc.x.max, sc.y.min, sc.y.max}));
    // The cursor steps by these on a linear axis only.
    EXPECT_TRUE(w.x.IsLog() || std::isfinite(sc.x.perPixel));
    EXPECT_TRUE(w.y.IsLog() || std::isfinite(sc.y.perPixel));
    EXPECT_EQ(sc.chosen ? 0 : PointsOutsideTheAxes(session, w), 0);
    // The cursor stays between the X limits (or the decade limits that stand in for a limit
    // a logarithmic axis cannot show).
    const double lowest = w.x.IsLog() ? std::min(sc.x.min, w.x.min) : sc.x.min;
    const double highest = w.x.IsLog() ? std::max(sc.x.max, w.x.max) : sc.x.max;
    const double slack = 1e-14 * std::max(std::fabs(lowest), std::fabs(highest));
    const std::vector<double> readouts = ReadoutXs(s.Transcript());
    cursors += readouts.empty() ? 0 : 1;
    for (double x : readouts) {
      EXPECT_TRUE(x >= lowest - slack && x <= highest + slack) << x << " outside " << lowest << ".." << highest;
    }
    const int outside = PixelsOutsidePlotArea(s.program.framebuffer, w);
    EXPECT_EQ(outside, 0);
    if (pictures) {
      std::string error;
      platform::WritePngSnapshot(s.program.framebuffer, std::string(pictures) + "/seed" + std::to_string(seed) + ".png",
                                 error);
    }
  }
  std::printf("%d of %d sessions plotted, %d with the cursor; slowest: seed %d, %.3f s\n", plotted, cases, cursors,
              slowestSeed, slowest);
}

}  // namespace
}  // namespace scenario
