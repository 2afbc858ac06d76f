#pragma once
// The screen dump's byte generation: the screen sampled at the printer's dots and encoded
// in each driver's bit-image language, written to a byte sink. Nothing here touches a
// port, the keyboard or the screen's settings; DumpScreen wraps it. The table and the dot
// source are here; each family's encoder has a file of its own (epson_drivers.cpp,
// toshiba_driver.cpp, hp_drivers.cpp), the bands they share in band_output.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/raster/graphics.h"
#include "printer/byte_sink.h"
#include "model/printer_settings.h"

namespace printer {

// 640 pixels x 50 = 32000 dots still fit the 16-bit dot counts of every driver.
inline constexpr double kMaxMagnification = 50.0;
inline bool MagnificationAllowed(double m) { return m > 0.0 && m <= kMaxMagnification; }

// How often a band header that fails is sent before the dump gives up.
inline constexpr int kBandHeaderAttempts = 5;

struct DumpOutcome {
  PortStatus status = PortStatus::Ready;  // the last byte's status
  bool completed = true;  // false when a fatal status ended the dump early
};

// The screen as the printer sees it: dots (u, v) across and down the page, each black or
// white, read from the graphics screen (whose viewport must be the whole screen).
class DotSource {
 public:
  DotSource(const platform::Graphics& graphics, double hm, double vm, bool reverse, bool landscape);
  int Ncols() const { return ncols_; }
  int Nrows() const { return nrows_; }
  double Hm() const { return hm_; }
  double Vm() const { return vm_; }
  // 1 when the printed dot at screen position (u', v') in print orientation is black.
  uint8_t ScreenDot(int us, int vs) const;
  // ScreenDot of screen line v' (a row in portrait, a column from the right in landscape)
  // for u' = 0 .. W - 1; out is W bytes. The drivers read the screen a line at a time.
  void ReadLine(int vs, uint8_t* out) const;
  int LineWidth() const { return width_; }
  uint8_t BackgroundDot() const { return reverse_ ? 1 : 0; }

 private:
  const platform::Graphics& graphics_;
  double hm_;
  double vm_;
  bool reverse_;
  bool landscape_;
  int width_;   // W: screen pixels across the print line
  int height_;  // H: screen pixels down the page
  int ncols_;
  int nrows_;
};

struct DumpJob {
  const DotSource& dots;
  int16_t mode;   // already within the driver's range
  bool formFeed;  // a form feed at the end
};

// How the setup dialog asks for a driver's print mode: the labelled modes 0, 1, ... under a
// heading, the answer asked on promptRow; or, for a driver with a notice, no question at all
// and the fixed mode.
struct ModeQuestion {
  std::string_view heading;
  std::span<const std::string_view> labels;  // mode n is shown as "n = " + labels[n]
  int promptRow = 0;
  std::string_view notice = {};
  int16_t fixedMode = 0;
};

struct DriverEntry {
  std::string_view name;
  // The driver's lines in the setup dialog's list; the first follows its number.
  std::span<const std::string_view> description;
  ModeQuestion modes;  // its labels are the modes it prints; any other mode prints as mode 0
  DumpOutcome (*encode)(const DumpJob& job, ByteSink& sink);
  int16_t MaxMode() const { return static_cast<int16_t>(modes.labels.size() - 1); }
};

// Epson MX, Epson LQ, Toshiba P, HP LaserJet, HP InkJet, Epson FX, Epson RX, by driver number.
const std::array<DriverEntry, 7>& Drivers();
// A driver number outside the table prints with the Epson MX.
const DriverEntry& DriverFor(int16_t drv);
int16_t ModeFor(const DriverEntry& driver, int16_t res);

DumpOutcome DumpEpsonMX(const DumpJob& job, ByteSink& sink);
DumpOutcome DumpEpsonLQ(const DumpJob& job, ByteSink& sink);
DumpOutcome DumpToshibaP(const DumpJob& job, ByteSink& sink);
DumpOutcome DumpHPLaserJet(const DumpJob& job, ByteSink& sink);
DumpOutcome DumpHPInkJet(const DumpJob& job, ByteSink& sink);
DumpOutcome DumpEpsonFX(const DumpJob& job, ByteSink& sink);
DumpOutcome DumpEpsonRX(const DumpJob& job, ByteSink& sink);

// The whole dump of the screen with these settings into sink. The magnifications must be
// allowed ones.
DumpOutcome EncodeScreen(const platform::Graphics& graphics, const config::PrinterSettings& settings, ByteSink& sink);

}  // namespace printer
