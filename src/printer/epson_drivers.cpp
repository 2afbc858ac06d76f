// The Epson drivers: the 8-pin MX, FX and RX, and the 24-pin LQ, which prints its 8-pin
// modes as the FX does.

#include "printer/dump_drivers.h"

#include <string>

#include "printer/band_output.h"

namespace printer {

namespace {

std::string Epson8PinHeader(int16_t mode, int ncols) {
  constexpr char kLetters[] = "KLYZ";
  return Bytes({kEsc, static_cast<uint8_t>(kLetters[mode]), static_cast<uint8_t>(ncols & 0xFF),
                static_cast<uint8_t>(ncols >> 8)});
}

std::string Epson24PinHeader(int16_t mode, int ncols) {
  constexpr uint8_t kDensities[] = {32, 33, 38, 39, 40};  // modes 4 to 8
  return Bytes({kEsc, '*', kDensities[mode - 4], static_cast<uint8_t>(ncols & 0xFF), static_cast<uint8_t>(ncols >> 8)});
}

constexpr BandFormat kEpsonMX{"\x1b" "A\x08\x1b" "2", "\r\n\x1b" "A\x0c\x1b" "2", 8, 1, 8, true, Epson8PinHeader};
constexpr BandFormat kEpsonFX{"\x1b" "A\x08", "\r\n\x1b" "A\x0c", 8, 1, 8, true, Epson8PinHeader};
constexpr BandFormat kEpsonRX{"\x1b@\x1b" "A\x07", "\r\n\x1b" "A\x0c", 8, 1, 8, true, Epson8PinHeader};
constexpr BandFormat kEpsonLQ24{"\x1b" "A\x08", "\x1b@", 24, 3, 8, false, Epson24PinHeader};

}  // namespace

DumpOutcome DumpEpsonMX(const DumpJob& job, ByteSink& sink) { return SendBands(kEpsonMX, job, sink); }
DumpOutcome DumpEpsonFX(const DumpJob& job, ByteSink& sink) { return SendBands(kEpsonFX, job, sink); }
DumpOutcome DumpEpsonRX(const DumpJob& job, ByteSink& sink) { return SendBands(kEpsonRX, job, sink); }

DumpOutcome DumpEpsonLQ(const DumpJob& job, ByteSink& sink) {
  // Modes 0 to 3 are the 8-pin modes, printed exactly as the Epson FX prints them.
  return job.mode <= 3 ? DumpEpsonFX(job, sink) : SendBands(kEpsonLQ24, job, sink);
}

}  // namespace printer
