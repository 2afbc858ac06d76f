// The HP drivers, LaserJet and InkJet: PCL raster graphics, one raster row per dot row.

#include "printer/dump_drivers.h"

#include <string>
#include <string_view>
#include <vector>

#include "format/number_format.h"
#include "printer/band_output.h"

namespace printer {

namespace {

// Eight dots across from the line's dots at the screen positions across[0..7], leftmost
// dot in bit 7.
uint8_t RowByte(const int* across, const uint8_t* line) {
  uint8_t byte = 0;
  for (int k = 0; k < 8; ++k) byte = static_cast<uint8_t>((byte << 1) | line[across[k]]);
  return byte;
}

// The HP drivers: one raster row per dot row.
DumpOutcome SendRaster(std::string_view start, const DumpJob& job, ByteSink& sink) {
  DumpOutcome outcome;
  const DotSource& dots = job.dots;
  outcome.status = SendString(sink, start);
  const int bytesPerRow = (dots.Ncols() + 7) / 8;
  const std::string header = "\x1b*b" + format::FormatInteger(bytesPerRow, 2) + "W";

  // Dot u of a row samples Trunc(x), x a running sum of 1/Hm from 8j/Hm for its byte j.
  std::vector<int> across(static_cast<size_t>(bytesPerRow) * 8);
  const double step = 1.0 / dots.Hm();
  for (int j = 0; j < bytesPerRow; ++j) {
    double x = 8 * j * step;
    for (int k = 0; k < 8; ++k, x += step) across[8 * j + k] = TruncIndex(x);
  }
  std::vector<uint8_t> line(dots.LineWidth() + 1);
  line.back() = dots.BackgroundDot();  // what every position beyond the line reads
  const int beyond = dots.LineWidth();
  for (int& us : across) us = us < beyond ? us : beyond;

  int loaded = -1;
  for (int v = 0; v < dots.Nrows(); ++v) {
    outcome.status = SendString(sink, header);
    const int vs = TruncIndex(v / dots.Vm());
    if (vs != loaded) {
      dots.ReadLine(vs, line.data());
      loaded = vs;
    }
    for (int j = 0; j < bytesPerRow; ++j) outcome.status = sink.Send(RowByte(&across[8 * j], line.data()));
  }
  outcome.status = SendString(sink, "\x1b*rB");
  if (job.formFeed) outcome.status = sink.Send(kFormFeed);
  return outcome;
}

}  // namespace

DumpOutcome DumpHPLaserJet(const DumpJob& job, ByteSink& sink) {
  constexpr std::string_view kResolutions[] = {"75", "100", "150", "300"};
  return SendRaster("\x1b*t" + std::string(kResolutions[job.mode]) + "R\x1b*r0A", job, sink);
}

DumpOutcome DumpHPInkJet(const DumpJob& job, ByteSink& sink) {
  constexpr std::string_view kWidths[] = {"640", "1280"};
  return SendRaster("\x1b*r" + std::string(kWidths[job.mode]) + "S\x1b*rA", job, sink);
}

}  // namespace printer
