#include "printer/dump_drivers.h"

#include "format/number_format.h"
#include <string>
#include <vector>


namespace printer {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr char kLineEnd[] = "\r\n";
constexpr uint8_t kFormFeed = 12;
constexpr int kFar = 1 << 30;  // a screen position far outside any screen

// Trunc of a non-negative sample position; positions too large for an int are far outside.
int TruncIndex(double position) { return position < kFar ? static_cast<int>(position) : kFar; }

std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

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

std::string Epson8PinHeader(int16_t mode, int ncols) {
  constexpr char kLetters[] = "KLYZ";
  return Bytes({kEsc, static_cast<uint8_t>(kLetters[mode]), static_cast<uint8_t>(ncols & 0xFF),
                static_cast<uint8_t>(ncols >> 8)});
}

std::string Epson24PinHeader(int16_t mode, int ncols) {
  constexpr uint8_t kDensities[] = {32, 33, 38, 39, 40};  // modes 4 to 8
  return Bytes({kEsc, '*', kDensities[mode - 4], static_cast<uint8_t>(ncols & 0xFF), static_cast<uint8_t>(ncols >> 8)});
}

std::string ToshibaHeader(int16_t mode, int ncols) {
  std::string digits = std::to_string(ncols);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return Bytes({kEsc, static_cast<uint8_t>(mode == 1 ? 0x1D : ';')}) + digits;
}

constexpr BandFormat kEpsonMX{"\x1b" "A\x08\x1b" "2", "\r\n\x1b" "A\x0c\x1b" "2", 8, 1, 8, true, Epson8PinHeader};
constexpr BandFormat kEpsonFX{"\x1b" "A\x08", "\r\n\x1b" "A\x0c", 8, 1, 8, true, Epson8PinHeader};
constexpr BandFormat kEpsonRX{"\x1b@\x1b" "A\x07", "\r\n\x1b" "A\x0c", 8, 1, 8, true, Epson8PinHeader};
constexpr BandFormat kEpsonLQ24{"\x1b" "A\x08", "\x1b@", 24, 3, 8, false, Epson24PinHeader};
constexpr BandFormat kToshibaP{"\x1b" "L07", "\x1b\x1aI", 24, 4, 6, false, ToshibaHeader};

// The screen lines under one band: dot row vTop + k of group g samples line
// Trunc(y), y a running sum of 1/Vm from vTop/Vm.
class BandLines {
 public:
  BandLines(const DotSource& dots, const BandFormat& format)
      : dots_(dots), format_(format), rows_(format.groups * format.dotsPerByte),
        storage_(rows_ * dots.LineWidth()), lines_(rows_) {}

  void Load(int v) {
    const double step = 1.0 / dots_.Vm();
    int previous = -1;
    for (int g = 0; g < format_.groups; ++g) {
      const int vTop = v + g * format_.dotsPerByte;
      double y = vTop * step;
      for (int k = 0; k < format_.dotsPerByte; ++k, y += step) {
        const int index = g * format_.dotsPerByte + k;
        const int vs = TruncIndex(y);
        if (vs == previous) {
          lines_[index] = lines_[index - 1];
        } else {
          lines_[index] = storage_.data() + static_cast<size_t>(index) * dots_.LineWidth();
          dots_.ReadLine(vs, lines_[index]);
        }
        previous = vs;
      }
    }
  }

  // Column byte of group g at screen position us across the line.
  uint8_t ColumnByte(int g, int us) const {
    const bool outside = us >= dots_.LineWidth();
    uint8_t byte = 0;
    for (int k = 0; k < format_.dotsPerByte; ++k) {
      const uint8_t* line = lines_[g * format_.dotsPerByte + k];
      byte = static_cast<uint8_t>((byte << 1) | (outside ? dots_.BackgroundDot() : line[us]));
    }
    return byte;
  }

 private:
  const DotSource& dots_;
  const BandFormat& format_;
  int rows_;
  std::vector<uint8_t> storage_;
  std::vector<uint8_t*> lines_;
};

DumpOutcome SendBands(const BandFormat& format, const DumpJob& job, ByteSink& sink) {
  DumpOutcome outcome;
  const DotSource& dots = job.dots;
  outcome.status = SendString(sink, format.start);
  if (platform::EndsPrint(outcome.status)) {
    outcome.completed = false;
    if (format.failedStartEndsDump) return outcome;
  } else {
    const std::string header = format.header(job.mode, dots.Ncols());
    BandLines lines(dots, format);
    for (int v = 0; v < dots.Nrows(); v += format.bandHeight) {
      // A printer that refuses the header this often is not coming back.
      for (int attempt = 0; attempt < kBandHeaderAttempts; ++attempt) {
        outcome.status = SendString(sink, header);
        if (!platform::EndsPrint(outcome.status)) break;
      }
      if (platform::EndsPrint(outcome.status)) {
        outcome.completed = false;
        return outcome;
      }
      lines.Load(v);
      for (int u = 0; u < dots.Ncols(); ++u) {
        const int us = TruncIndex(u / dots.Hm());
        for (int g = 0; g < format.groups; ++g) outcome.status = sink.Send(lines.ColumnByte(g, us));
      }
      if (platform::EndsPrint(outcome.status)) {
        outcome.completed = false;
        return outcome;
      }
      outcome.status = SendString(sink, kLineEnd);
    }
    outcome.status = SendString(sink, format.end);
  }
  if (job.formFeed) outcome.status = sink.Send(kFormFeed);
  return outcome;
}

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

DumpOutcome DumpEpsonMX(const DumpJob& job, ByteSink& sink) { return SendBands(kEpsonMX, job, sink); }
DumpOutcome DumpEpsonFX(const DumpJob& job, ByteSink& sink) { return SendBands(kEpsonFX, job, sink); }
DumpOutcome DumpEpsonRX(const DumpJob& job, ByteSink& sink) { return SendBands(kEpsonRX, job, sink); }
DumpOutcome DumpToshibaP(const DumpJob& job, ByteSink& sink) { return SendBands(kToshibaP, job, sink); }

DumpOutcome DumpEpsonLQ(const DumpJob& job, ByteSink& sink) {
  // Modes 0 to 3 are the 8-pin modes, printed exactly as the Epson FX prints them.
  return job.mode <= 3 ? DumpEpsonFX(job, sink) : SendBands(kEpsonLQ24, job, sink);
}

DumpOutcome DumpHPLaserJet(const DumpJob& job, ByteSink& sink) {
  constexpr std::string_view kResolutions[] = {"75", "100", "150", "300"};
  return SendRaster("\x1b*t" + std::string(kResolutions[job.mode]) + "R\x1b*r0A", job, sink);
}

DumpOutcome DumpHPInkJet(const DumpJob& job, ByteSink& sink) {
  constexpr std::string_view kWidths[] = {"640", "1280"};
  return SendRaster("\x1b*r" + std::string(kWidths[job.mode]) + "S\x1b*rA", job, sink);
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
