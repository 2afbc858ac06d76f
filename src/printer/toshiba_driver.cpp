// The Toshiba P driver: 24-pin bands of 6-dot bytes, the dot count sent as four digits.

#include "printer/dump_drivers.h"

#include <string>

#include "printer/band_output.h"

namespace printer {

namespace {

std::string ToshibaHeader(int16_t mode, int ncols) {
  std::string digits = std::to_string(ncols);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return Bytes({kEsc, static_cast<uint8_t>(mode == 1 ? 0x1D : ';')}) + digits;
}

constexpr BandFormat kToshibaP{"\x1b" "L07", "\x1b\x1aI", 24, 4, 6, false, ToshibaHeader};

}  // namespace

DumpOutcome DumpToshibaP(const DumpJob& job, ByteSink& sink) { return SendBands(kToshibaP, job, sink); }

}  // namespace printer
