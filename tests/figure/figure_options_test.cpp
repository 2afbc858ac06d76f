#include "figure/figure_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace figure {
namespace {

using ::testing::HasSubstr;

TEST(FigureSizeTest, LengthsInEveryUnitAndPixels) {
  struct Case {
    const char* text;
    double widthPt, heightPt;
    int pngWidth, pngHeight;
  };
  const Case cases[] = {
      {"5x3.75in", 360, 270, 1500, 1125},
      {"5inx3.75in", 360, 270, 1500, 1125},
      {"12.7x9.525cm", 360, 270, 1500, 1125},
      {"127X95.25MM", 360, 270, 1500, 1125},
      {"360x270pt", 360, 270, 1500, 1125},
      {"1600x1200px", 1200, 900, 1600, 1200},
      {"20000x1px", 15000, 0.75, 20000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto size = ParseFigureSize(c.text, error);
    ASSERT_TRUE(size) << error;
    EXPECT_NEAR(PagePoints(*size).width, c.widthPt, 1e-9);
    EXPECT_NEAR(PagePoints(*size).height, c.heightPt, 1e-9);
    EXPECT_EQ(PngPixels(*size).width, c.pngWidth);
    EXPECT_EQ(PngPixels(*size).height, c.pngHeight);
  }
}

TEST(FigureSizeTest, RefusedSizesSayWhy) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"5x3", "has no unit"},
      {"0x3in", "larger than 0"},
      {"-5x3in", "larger than 0"},
      {"5x-3in", "larger than 0"},
      {"20001x10px", "larger than 20000 pixels"},
      {"67x1in", "larger than 20000 pixels"},  // 20100 pixels at 300 dpi
      {"5inx300px", "mixes pixels with lengths"},
      {"10.5x10px", "whole pixels"},
      {"5x3furlong", "wants a width and a height"},
      {"5by3in", "wants a width and a height"},
      {"", "wants a width and a height"},
      {"infxinfin", "wants a width and a height"},
      {"nanx3in", "wants a width and a height"},
      {"0.001x0.001in", "smaller than a pixel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ParseFigureSize(c.text, error));
    EXPECT_THAT(error, HasSubstr(c.says));
  }
}

TEST(FigureFormatTest, ExtensionChoosesInAnyCase) {
  EXPECT_EQ(FormatOfFileName("fig.pdf"), Format::kPdf);
  EXPECT_EQ(FormatOfFileName("dir.v2/Fig.SVG"), Format::kSvg);
  EXPECT_EQ(FormatOfFileName("a.b.PnG"), Format::kPng);
  EXPECT_EQ(FormatOfFileName("fig.jpg"), std::nullopt);
  EXPECT_EQ(FormatOfFileName("pdf"), std::nullopt);
  EXPECT_EQ(FormatOfFileName(".pdf"), std::nullopt);
  EXPECT_EQ(FormatOfFileName("dir.pdf/fig"), std::nullopt);
  EXPECT_EQ(FormatNamed("SVG"), Format::kSvg);
  EXPECT_EQ(FormatNamed("eps"), std::nullopt);
}

}  // namespace
}  // namespace figure
