#pragma once
// The persistent plot settings, saved in the configuration file.

#include <cstdint>
#include <string>

namespace config {

inline constexpr int kMaxPlotNameLength = 80;
inline constexpr int kMaxXaxisNameLength = 80;
inline constexpr int kMaxYaxisNameLength = 60;

struct PlotSettings {
  int16_t marker = 2;
  uint16_t colorTitle = 14;
  uint16_t colorAxis = 15;
  uint16_t colorPoint = 4;
  uint16_t colorGrid = 1;
  int16_t gridLineType = 1;
  uint16_t colorAverage1 = 2;
  uint16_t colorAverage2 = 3;
  uint16_t colorBackground = 0;
  uint16_t colorBorder = 1;
  uint16_t colorBand = 5;
  uint16_t colorFit = 3;
  int16_t bandStyle1 = 1;
  int16_t bandStyle2 = 3;
  int16_t xatype = 0;  // 1 logarithmic, any other value linear
  int16_t yatype = 0;
  // The titles as the user wrote them (UTF-8, or code-page bytes from an older file: see
  // platform/cp437.h for their screen and UTF-8 forms).
  std::string plotName;                               // at most 80 characters
  std::string xaxisName = "Independent Variable X";   // at most 80
  std::string yaxisName = "Dependent Variable F(X)";  // at most 60
  bool operator==(const PlotSettings&) const = default;
};

}  // namespace config
