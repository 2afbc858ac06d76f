#include "printer/dump_drivers.h"

#include <string_view>

namespace printer {

DotSource::DotSource(const platform::Graphics& graphics, double hm, double vm, bool reverse, bool landscape)
    : graphics_(graphics), hm_(hm), vm_(vm), reverse_(reverse), landscape_(landscape),
      width_(landscape ? graphics.MaxY() + 1 : graphics.MaxX() + 1),
      height_(landscape ? graphics.MaxX() + 1 : graphics.MaxY() + 1),
      ncols_(static_cast<int>(width_ * hm)), nrows_(static_cast<int>(height_ * vm)) {}

uint8_t DotSource::ScreenDot(int us, int vs) const {
  // Landscape: the screen's right edge along the top of the page, its top edge on the left.
  const int x = landscape_ ? graphics_.MaxX() - vs : us;
  const int y = landscape_ ? us : vs;
  const bool inside = x >= 0 && y >= 0 && x <= graphics_.MaxX() && y <= graphics_.MaxY();
  const bool ink = inside && graphics_.GetPixel(x, y) != 0;
  return ink != reverse_ ? 1 : 0;
}

void DotSource::ReadLine(int vs, uint8_t* out) const {
  for (int u = 0; u < width_; ++u) out[u] = ScreenDot(u, vs);
}

namespace {

constexpr std::string_view kEpsonMXLines[] = {"Epson MX:   Use for emulators such as Okidata, IBM Proprinter",
                                              "            IBM Graphics printer, Star Gemini, etc"};
constexpr std::string_view kEpsonLQLines[] = {"Epson LQ:   Use with Epson 24 pin printers and emulators of",
                                              "            the Epson 24 pin printe graphics protocol",
                                              "            Star Gemini and Panasonic 24 pin printers"};
constexpr std::string_view kToshibaLines[] = {"ToshibaP:   Use with Toshiba 24 pin printers"};
constexpr std::string_view kLaserJetLines[] = {"HPLaserJet: Use with all HP Laser Jets, Laser Jet Emulators",
                                               "            and HP Desk Jet"};
constexpr std::string_view kInkJetLines[] = {"HPInkJet:   Use with HP Ink Jet printer"};
constexpr std::string_view kEpsonFXLines[] = {"Epson FX:   Use with Epson FX printers and emulators"};
constexpr std::string_view kEpsonRXLines[] = {"Epson RX:   Use with Epson RX printers and emulators"};

constexpr std::string_view kEightPinModes[] = {"Single density and normal speed", "Double density and half speed",
                                               "Double density and normal speed", "Quadruple density"};
constexpr std::string_view kEpsonLQModes[] = {
    "Single density, normal speed, 8 pin mode", "Double density, half speed, 8 pin mode",
    "Double density, normal speed, 8 pin mode", "Quadruple density, 8 pin mode",
    "Standard density, 24 pin mode",            "Double density, 24 pin mode",
    "CRT III, 24 pin mode",                     "Triple density, 24 pin mode",
    "Hex density, 24 pin mode"};
constexpr std::string_view kToshibaModes[] = {"180x180 dot image transfer", "180x360 dot image transfer"};
constexpr std::string_view kLaserJetModes[] = {" 75 dots/inch", "100 dots/inch", "150 dots/inch", "300 dots/inch"};
// The dialog never offers these: it takes mode 4, which prints as mode 0.
constexpr std::string_view kInkJetModes[] = {"640 dots a line", "1280 dots a line"};

constexpr ModeQuestion kEightPinQuestion{"Select MX,FX,RX print mode", kEightPinModes, 12};

}  // namespace

const std::array<DriverEntry, 7>& Drivers() {
  static constexpr std::array<DriverEntry, 7> kDrivers{{
      {"Epson MX", kEpsonMXLines, kEightPinQuestion, DumpEpsonMX},
      {"Epson LQ", kEpsonLQLines, {"Select Epson LQ print mode", kEpsonLQModes, 22}, DumpEpsonLQ},
      {"Toshiba P", kToshibaLines, {"Select Toshiba P print mode", kToshibaModes, 7}, DumpToshibaP},
      {"HP LaserJet", kLaserJetLines, {"Select HP Laser Jet Print Mode", kLaserJetModes, 12}, DumpHPLaserJet},
      {"HP InkJet", kInkJetLines, {"", kInkJetModes, 0, "Selected HP Ink Jet Driver", 4}, DumpHPInkJet},
      {"Epson FX", kEpsonFXLines, kEightPinQuestion, DumpEpsonFX},
      {"Epson RX", kEpsonRXLines, kEightPinQuestion, DumpEpsonRX},
  }};
  return kDrivers;
}

const DriverEntry& DriverFor(int16_t drv) {
  const auto& drivers = Drivers();
  return drv >= 0 && drv < static_cast<int16_t>(drivers.size()) ? drivers[drv] : drivers[0];
}

int16_t ModeFor(const DriverEntry& driver, int16_t res) { return res >= 0 && res <= driver.MaxMode() ? res : 0; }

DumpOutcome EncodeScreen(const platform::Graphics& graphics, const config::PrinterSettings& settings, ByteSink& sink) {
  const DriverEntry& driver = DriverFor(settings.drv);
  const DotSource dots(graphics, settings.xm, settings.ym, settings.rv == 1, settings.dr == 1);
  return driver.encode(DumpJob{dots, ModeFor(driver, settings.res), settings.ff == 0}, sink);
}

}  // namespace printer
