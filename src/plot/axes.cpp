#include "plot/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/number_format.h"
#include "draw/drawing.h"
#include "plot/axis_steps.h"

namespace plot {

namespace text_style = platform::text_style;

namespace {

constexpr int kMaxDecimals = 20;
constexpr int kShortScientificWidth = 10;  // the scientific form with two significant digits
// From 1E17 on, a number written in full has more digits than a double holds: those beyond
// are noise (1E23 would read 99999999999999991611392), so such labels take the scientific form.
constexpr int kExactDigits = 17;

double SideSign(int side) { return side == kLowSide ? 1.0 : -1.0; }

int16_t ToCount(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int16_t>(std::clamp(std::round(v), 0.0, 32767.0));
}

int PlotWidthPixels(const PlotWindow& w) { return w.plotRight - w.plotLeft; }
int PlotHeightPixels(const PlotWindow& w) { return std::abs(w.plotBottom - w.plotTop); }

// Smallest and largest of the first n values; on a logarithmic axis of those it can show.
// Without any such value, a logarithmic axis turns linear (isLog is cleared).
AxisSpan DataExtremes(std::span<const double> values, int n, bool& isLog) {
  const auto count = static_cast<std::size_t>(std::clamp<int>(n, 0, static_cast<int>(values.size())));
  const std::span<const double> used = values.first(count);
  if (isLog && std::none_of(used.begin(), used.end(), HasLogarithm)) isLog = false;
  bool any = false;
  AxisSpan span;
  for (double v : used) {
    if (isLog ? !HasLogarithm(v) : !std::isfinite(v)) continue;
    if (!any) span = {v, v};
    span.low = std::min(span.low, v);
    span.high = std::max(span.high, v);
    any = true;
  }
  return span;
}

// The screen's fixed form, as short as possible: rounded half up, no "-" before a zero.
std::string FixedText(double value, int decimals) {
  return console::FormatFixed(value, 0, std::clamp(decimals, 0, kMaxDecimals));
}

// Two significant digits: a blank or "-", d.d, "E", the exponent's sign and four digits.
std::string ShortScientificText(double value) { return console::FormatScientific(value, kShortScientificWidth); }

void DrawLinearXAxis(PlotCanvas& c, double step, int side) {
  PlotWindow& w = c.window;
  DrawWorldLine(c, w.xMin, w.yCross, w.xMax, w.yCross);
  step = ReachableStep(step, w.xMax - w.xMin, PlotWidthPixels(w));
  w.xTickCount = step > 0 ? ToCount((w.xMax - w.xMin) / step) : 0;
  w.xTickStep = step;
  const double length = (w.yMax - w.yMin) * 0.015 * SideSign(side);
  ForEachStep(w.xCross, step, w.xMin, w.xMax, false, [&](double x) { XTickMark(c, x, w.yCross, length); });
}

void DrawLinearYAxis(PlotCanvas& c, double step, int side) {
  PlotWindow& w = c.window;
  DrawWorldLine(c, w.xCross, w.yMin, w.xCross, w.yMax);
  step = ReachableStep(step, w.yMax - w.yMin, PlotHeightPixels(w));
  w.yTickCount = step > 0 ? ToCount((w.yMax - w.yMin) / step) : 0;
  w.yTickStep = step;
  const double length = (w.xMax - w.xMin) * 0.01 * SideSign(side);
  ForEachStep(w.yCross, step, w.yMin, w.yMax, false, [&](double y) { YTickMark(c, w.xCross, y, length); });
}

// Ten ticks per decade, long ones at the decade boundaries; tick(position, length) draws one.
// Decades too narrow for ten ticks a pixel apart get only their boundary ticks.
template <typename Tick>
void DecadeTicks(double low, double decadeWidth, int decades, int pixels, double shortLength, Tick tick) {
  const int step = decades * 10 > pixels ? 9 : 1;
  for (int i = 0; i < decades; ++i) {
    for (int j = 1; j <= 10; j += step) {
      const double at = low + i * decadeWidth + decadeWidth * kDecadeTickFractions[static_cast<std::size_t>(j - 1)];
      tick(at, j % 9 == 1 ? 2 * shortLength : shortLength);
    }
  }
}

void DrawLogXAxis(PlotCanvas& c, int side) {
  PlotWindow& w = c.window;
  DrawWorldLine(c, w.xMin, w.yMin, w.xMax, w.yMin);
  const int decades = std::max(w.xHighExponent - w.xLowExponent, 1);
  w.xTickCount = static_cast<int16_t>(std::min(decades, 32767));
  w.xTickStep = (w.xMax - w.xMin) / decades;
  const double shortLength = (w.yMax - w.yMin) * 0.015 * SideSign(side);
  DecadeTicks(w.xMin, w.xTickStep, decades, PlotWidthPixels(w), shortLength,
              [&](double x, double length) { XTickMark(c, x, w.yMin, length); });
}

void DrawLogYAxis(PlotCanvas& c, int side) {
  PlotWindow& w = c.window;
  DrawWorldLine(c, w.xMin, w.yMin, w.xMin, w.yMax);
  const int decades = std::max(w.yHighExponent - w.yLowExponent, 1);
  w.yTickCount = static_cast<int16_t>(std::min(decades, 32767));
  w.yTickStep = (w.yMax - w.yMin) / decades;
  const double shortLength = (w.xMax - w.xMin) * 0.01 * SideSign(side);
  DecadeTicks(w.yMin, w.yTickStep, decades, PlotHeightPixels(w), shortLength,
              [&](double y, double length) { YTickMark(c, w.xMin, y, length); });
}

void SetXLabelJustify(platform::Graphics& g, int side) {
  draw::SetTextJustify(g, text_style::kCentre, side == kLowSide ? text_style::kTop : text_style::kBottom);
}

void RestoreJustify(platform::Graphics& g) { draw::SetTextJustify(g, text_style::kLeft, text_style::kCentre); }

void DrawTitle(PlotCanvas& c, std::string_view text, int direction, double x, double y, int horizontal,
               int vertical) {
  const draw::TextStyle saved = draw::GetTextStyle(c.draw);
  draw::SetTextStyle(c.draw, c.graphics, saved.font, direction, saved.size);
  PutTitleText(c, x, y, text, horizontal, vertical);
  draw::SetTextStyle(c.draw, c.graphics, saved.font, saved.direction, saved.size);
}

}  // namespace

AutoScale AutoScaleLimits(std::span<const double> xs, std::span<const double> ys, int n, bool logX, bool logY) {
  AutoScale a;
  a.logX = logX;
  a.logY = logY;
  const auto axis = [n](std::span<const double> values, bool& isLog, AxisSpan& span, double& step) {
    const AxisSpan extremes = DataExtremes(values, n, isLog);
    span = WidenZeroSpan(extremes.low, extremes.high);
    if (isLog) return;
    const NiceRange nice = NiceAxisRange(span.low, span.high);
    span = {nice.low, nice.high};
    step = nice.step;
  };
  axis(xs, a.logX, a.x, a.xStep);
  axis(ys, a.logY, a.y, a.yStep);
  return a;
}

void AutoScaleAxes(PlotCanvas& c, std::span<const double> xs, std::span<const double> ys, int n) {
  PlotWindow& w = c.window;
  const AutoScale a = AutoScaleLimits(xs, ys, n, w.logX, w.logY);
  w.logX = a.logX;
  w.logY = a.logY;
  const AxisCrossing cross = AutoAxisCrossing(a.x, a.y, w.logX, w.logY);
  SetPlotScale(w, a.x.low, a.y.low, a.x.high, a.y.high);
  CrossAxesAt(w, cross);
  DrawYAxis(c, a.yStep, cross.ySide);
  DrawXAxis(c, a.xStep, cross.xSide);
  const int nX = PlotWidthPixels(w) > 400 ? 10 : 20;
  const int nY = PlotHeightPixels(w) >= 75 ? 10 : 20;
  LabelYAxis(c, nY, cross.ySide);
  LabelXAxis(c, nX, cross.xSide);
}

void DrawXAxis(PlotCanvas& c, double step, int side) {
  SelectFullWindowMapping(c);
  if (c.window.logX) {
    DrawLogXAxis(c, side);
  } else {
    DrawLinearXAxis(c, step, side);
  }
}

void DrawYAxis(PlotCanvas& c, double step, int side) {
  SelectFullWindowMapping(c);
  if (c.window.logY) {
    DrawLogYAxis(c, side);
  } else {
    DrawLinearYAxis(c, step, side);
  }
}

void XTickMark(PlotCanvas& c, double x, double y, double length) {
  if (x < c.window.xMin || x > c.window.xMax) return;
  DrawWorldLine(c, x, y, x, y - length);
}

void YTickMark(PlotCanvas& c, double x, double y, double length) {
  if (y < c.window.yMin || y > c.window.yMax) return;
  DrawWorldLine(c, x, y, x - length, y);
}

void LabelXAxis(PlotCanvas& c, int n, int side) {
  PlotWindow& w = c.window;
  SelectFullWindowMapping(c);
  SetXLabelJustify(c.graphics, side);
  if (w.logX) {
    w.xLabelStep = w.xTickStep;
    for (int i = 0; i <= w.xTickCount; ++i) {
      PutXLabel(c, w.xMin + i * w.xLabelStep, w.yCross, PowerOfTen(w.xLowExponent + i), true, side);
    }
  } else {
    w.xLabelStep = std::max(n, 1) * w.xTickStep;
    const bool onEdge = side == kLowSide ? w.yCross == w.yMin : w.yCross == w.yMax;
    ForEachStep(w.xCross, w.xLabelStep, w.xMin, w.xMax, onEdge,
                [&](double x) { PutXLabel(c, x, w.yCross, x, false, side); });
  }
  RestoreJustify(c.graphics);
}

void LabelYAxis(PlotCanvas& c, int n, int side) {
  PlotWindow& w = c.window;
  SelectFullWindowMapping(c);
  draw::SetTextJustify(c.graphics, side == kLowSide ? text_style::kRight : text_style::kLeft, text_style::kCentre);
  if (w.logY) {
    w.yLabelStep = w.yTickStep;
    for (int i = 0; i <= w.yTickCount; ++i) {
      PutYLabel(c, w.xCross, w.yMin + i * w.yLabelStep, PowerOfTen(w.yLowExponent + i), true, side);
    }
  } else {
    w.yLabelStep = std::max(n, 1) * w.yTickStep;
    const bool onEdge = side == kLowSide ? w.xCross == w.xMin : w.xCross == w.xMax;
    ForEachStep(w.yCross, w.yLabelStep, w.yMin, w.yMax, onEdge,
                [&](double y) { PutYLabel(c, w.xCross, y, y, false, side); });
  }
  RestoreJustify(c.graphics);
}

void PutXLabel(PlotCanvas& c, double x, double y, double value, bool isLog, int side) {
  const PlotWindow& w = c.window;
  if (x < w.xMin || x > w.xMax) return;
  const std::string text = FormatAxisNumber(value, w.xMin, w.xMax, w.xLabelStep, isLog);
  const double height = w.yMax - w.yMin;
  XTickMark(c, x, y, height * 0.03 * SideSign(side));
  draw::MoveToWorld(c.draw, c.graphics, x, y - height * 0.035 * SideSign(side));
  draw::DrawText(c.graphics, text);
}

void PutYLabel(PlotCanvas& c, double x, double y, double value, bool isLog, int side) {
  const PlotWindow& w = c.window;
  if (y < w.yMin || y > w.yMax) return;
  const std::string text = FormatAxisNumber(value, w.yMin, w.yMax, w.yLabelStep, isLog);
  const double width = w.xMax - w.xMin;
  YTickMark(c, x, y, width * 0.015 * SideSign(side));
  draw::MoveToWorld(c.draw, c.graphics, x - width * 0.02 * SideSign(side), y);
  draw::DrawText(c.graphics, text);
}

std::string FormatAxisNumber(double value, double low, double high, double labelStep, bool isLog) {
  int m = 0, d = 0;
  if (isLog) {
    m = d = TruncLog10(value);
  } else {
    m = TruncLog10(std::fabs(low) > std::fabs(high) ? low : high);
    d = TruncLog10(labelStep) - 1;
  }
  const auto withSuffix = [&](double divisor, int shift, const char* suffix) {
    const int digits = d - shift;
    return FixedText(value / divisor, digits < 0 ? -digits : 1) + suffix;
  };
  if (m >= -4 && m <= 2) return withSuffix(1, 0, "");
  if (m >= 3 && m <= 5) return withSuffix(1e3, 3, "k");
  if (m >= 6 && m <= 8) return withSuffix(1e6, 6, "m");
  if (m >= 9 && m <= 11) return withSuffix(1e9, 9, "b");
  return d >= 0 && m < kExactDigits ? FixedText(value, d) : ShortScientificText(value);
}

void PutTitleText(PlotCanvas& c, double x, double y, std::string_view text, int horizontal, int vertical) {
  draw::UseWorldWindow(c.draw, draw::MakeWorldWindow(0, 0, 1000, 1000));
  draw::SetTextJustify(c.graphics, horizontal, vertical);
  draw::MoveToWorld(c.draw, c.graphics, x, y);
  draw::DrawText(c.graphics, text);
  SelectFullWindowMapping(c);
  RestoreJustify(c.graphics);
}

void DrawPlotTitle(PlotCanvas& c, std::string_view text) {
  DrawTitle(c, text, text_style::kHorizontal, 500, 980, text_style::kCentre, text_style::kTop);
}

void DrawXAxisTitle(PlotCanvas& c, std::string_view text) {
  DrawTitle(c, text, text_style::kHorizontal, 500, 15, text_style::kCentre, text_style::kBottom);
}

void DrawYAxisTitle(PlotCanvas& c, std::string_view text) {
  DrawTitle(c, text, text_style::kVertical, 35, 500, text_style::kCentre, text_style::kCentre);
}

}  // namespace plot
