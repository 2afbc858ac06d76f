#pragma once
// What the dot-matrix and raster drivers share: the sampling of screen positions and the
// bands of dot rows the Epson and Toshiba drivers print.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "printer/byte_sink.h"
#include "printer/dump_drivers.h"

namespace printer {

inline constexpr uint8_t kEsc = 0x1B;
inline constexpr char kLineEnd[] = "\r\n";
inline constexpr uint8_t kFormFeed = 12;
inline constexpr int kFar = 1 << 30;  // a screen position far outside any screen

// Trunc of a non-negative sample position; positions too large for an int are far outside.
inline int TruncIndex(double position) { return position < kFar ? static_cast<int>(position) : kFar; }

inline std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// The dot-matrix drivers: bands of dot rows, each a header, the column bytes and CR LF.
struct BandFormat {
  std::string_view start;
  std::string_view end;  // after the last band
  int bandHeight;
  int groups;       // column bytes per column, top group first
  int dotsPerByte;  // 8, or 6 for the Toshiba
  bool failedStartEndsDump;  // else a failed start still gets its form feed
  std::string (*header)(int16_t mode, int ncols);
};

// The whole dump in bands of the format: start, per band the header, the column bytes and
// CR LF, the end, and the form feed the job asks for.
DumpOutcome SendBands(const BandFormat& format, const DumpJob& job, ByteSink& sink);

}  // namespace printer
