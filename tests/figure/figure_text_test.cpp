#include "figure/figure_text.h"

#include <gtest/gtest.h>

#include <string>

#include "figure/vector_canvas.h"

namespace figure {
namespace {

TEST(FigureTextTest, SvgTextGoesBeforeTheEndAndIsEscaped) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
  cairo_t* cairo = cairo_create(surface);
  {
    TextSetter text(cairo, true);
    text.Draw("a<b & \"c\"", 9, {10, 20, false}, {});
    text.Draw("up", 9, {5, 50, true}, {1, 0, 0});
    const std::string svg = WithSvgText("<svg>\n<g/>\n</svg>\n", text.SvgTextElements());
    EXPECT_NE(svg.find("<g/>\n<g font-family=\"DejaVu Sans\""), std::string::npos) << svg;
    EXPECT_NE(svg.find(">a&lt;b &amp; &quot;c&quot;</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("transform=\"rotate(-90 "), std::string::npos) << svg;
    EXPECT_NE(svg.find("fill=\"#ff0000\""), std::string::npos) << svg;
    EXPECT_LT(svg.find("</text>"), svg.rfind("</svg>"));
    // Wider text measures wider, larger type taller.
    EXPECT_GT(text.Measure("100.0", 9).width, text.Measure("1.0", 9).width);
    EXPECT_GT(text.Measure("1.0", 18).height, 1.5 * text.Measure("1.0", 9).height);
  }
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
}

TEST(FigureFrameTest, LinearInsideThePlotAreaAndAtTheFigureScaleBeside) {
  const AxisMap map{100, 500, 50, 350, 0.5};
  EXPECT_DOUBLE_EQ(map(100), 50);
  EXPECT_DOUBLE_EQ(map(300), 200);
  EXPECT_DOUBLE_EQ(map(500), 350);
  EXPECT_DOUBLE_EQ(map(90), 45);    // 10 layout units before the edge: 5 points
  EXPECT_DOUBLE_EQ(map(520), 360);  // 20 after it: 10 points
}

}  // namespace
}  // namespace figure
