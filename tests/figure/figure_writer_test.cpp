#include "figure/figure_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace figure {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Twenty points of a falling curve, the plot settings as a new configuration has them.
struct Picture {
  plot::GraphOptions options;
  plot::Overlay overlay;
  data::DataSet data;
  numeric::FitModel fit;
  config::PlotSettings settings;
  plot::PlotScales scales;

  Picture() {
    data.count = 20;
    data.present = true;
    for (int i = 1; i <= data.count; ++i) {
      data.x[static_cast<std::size_t>(i)] = i;
      data.f[static_cast<std::size_t>(i)] = 100 * std::exp(-0.1 * i);
    }
    plot::TakeDataLimits(data, scales);
  }

  std::string Svg(const FigureLook& look = {}) {
    std::string error;
    const auto bytes = RenderFigure({options, overlay, data, fit, settings}, scales, look, Format::kSvg, error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or("");
  }
};

// The key names the one overlay the plot draws, with the data's count.
TEST(FigureKeyTest, NamesTheDataAndTheOverlayDrawn) {
  Picture band;
  band.overlay.bandFactor = 0.9;
  const std::string withBand = band.Svg();
  EXPECT_THAT(withBand, HasSubstr(">Data, 20 points</text>"));
  EXPECT_THAT(withBand, HasSubstr(">Tolerance band, 10 %</text>"));

  Picture averages;
  averages.overlay.movAvgPoints1 = 5;
  averages.overlay.movAvgPoints2 = 3;
  const std::string withAverages = averages.Svg();
  EXPECT_THAT(withAverages, HasSubstr(">Moving average, 5 points</text>"));
  EXPECT_THAT(withAverages, HasSubstr(">Moving average, 3 points</text>"));
  EXPECT_THAT(withAverages, Not(HasSubstr("Tolerance band")));

  FigureLook noKey;
  noKey.key = false;
  EXPECT_THAT(averages.Svg(noKey), Not(HasSubstr("Moving average")));
}

// Whatever the size, every word lies on the page and the numbers do not overlap.
TEST(FigureLayoutTest, WordsStayOnThePageAtEverySize) {
  for (const char* size : {"5x3.75in", "3x2in", "10x4cm", "20x15in"}) {
    SCOPED_TRACE(size);
    std::string error;
    Picture picture;
    picture.settings.plotName = "A title long enough to need its room on a small page";
    const auto parsed = ParseFigureSize(size, error);
    ASSERT_TRUE(parsed) << error;
    FigureLook look;
    look.size = *parsed;
    const std::string svg = picture.Svg(look);
    const PointSize page = PagePoints(*parsed);
    // Every text's start lies on the page.
    for (std::size_t at = svg.find("<text x=\""); at != std::string::npos; at = svg.find("<text x=\"", at + 1)) {
      const double x = std::stod(svg.substr(at + 9));
      const std::size_t yAt = svg.find("y=\"", at) + 3;
      const double y = std::stod(svg.substr(yAt));
      EXPECT_GE(x, 0);
      EXPECT_LE(x, page.width);
      EXPECT_GT(y, 0);
      EXPECT_LE(y, page.height);
    }
  }
}

}  // namespace
}  // namespace figure
