#include "config/configuration_file.h"

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "format/number_format.h"
#include "format/number_parsing.h"
#include "format/text_fitting.h"
#include "platform/cp437.h"
#include "platform/files/file_system.h"
#include "platform/files/line_reader.h"
#include "platform/halt.h"

namespace config {

namespace {

// One line of the file: its key text and the field it stores.
struct Entry {
  const char* key;
  std::variant<int16_t PlotSettings::*, uint16_t PlotSettings::*, std::string PlotSettings::*,
               int16_t config::PrinterSettings::*, double config::PrinterSettings::*,
               char config::PrinterSettings::*>
      field;
  int maxLength = 0;  // texts only
};

const std::vector<Entry>& Entries() {
  using P = PlotSettings;
  using R = config::PrinterSettings;
  static const std::vector<Entry> kEntries = {
      {"Marker         :=", &P::marker},
      {"ColorTitle     :=", &P::colorTitle},
      {"ColorAxis      :=", &P::colorAxis},
      {"ColorPoint     :=", &P::colorPoint},
      {"ColorGrid      :=", &P::colorGrid},
      {"GridLineType   :=", &P::gridLineType},
      {"ColorAverage1  :=", &P::colorAverage1},
      {"ColorAverage2  :=", &P::colorAverage2},
      {"ColorBackground:=", &P::colorBackground},
      {"ColorBorder    :=", &P::colorBorder},
      {"ColorBand      :=", &P::colorBand},
      {"ColorFit       :=", &P::colorFit},
      {"BandStyle1     :=", &P::bandStyle1},
      {"BandStyle2     :=", &P::bandStyle2},
      {"Xatype         :=", &P::xatype},
      {"Yatype         :=", &P::yatype},
      {"PlotName       :=", &P::plotName, kMaxPlotNameLength},
      {"XaxisName      :=", &P::xaxisName, kMaxXaxisNameLength},
      {"YaxisName      :=", &P::yaxisName, kMaxYaxisNameLength},
      {"drv :=", &R::drv},
      {"prt :=", &R::prt},
      {"res :=", &R::res},
      {"xm  :=", &R::xm},
      {"ym  :=", &R::ym},
      {"rv  :=", &R::rv},
      {"dr  :=", &R::dr},
      {"ff  :=", &R::ff},
      {"port num  :=", &R::portNum},
      {"baud rate :=", &R::baudRate},
      {"parity    :=", &R::parity},
      {"stop bits :=", &R::stopBits},
      {"word lngth:=", &R::wordLength},
  };
  return kEntries;
}

constexpr const char* kHeader[] = {
    ";This is the Quorvel Configuration File",
    ";",
    ";When editing this file make sure there are no blanks between",
    ";the = marker and PlotName,XaxisName, or YaxisName",
    ";",
};

// Reads the file's characters in order, one line at a time, counting lines.
class Reader {
 public:
  explicit Reader(platform::LineReader& lines) : lines_(lines) {}
  bool AtEnd() { return !Fill(); }
  char Peek() { return line_[pos_]; }
  char Next() {
    const char c = line_[pos_++];
    if (c == '\n') ++lineNumber_;
    return c;
  }
  int Line() const { return lineNumber_; }

  void SkipRestOfLine() {
    while (!AtEnd() && Next() != '\n') {
    }
  }
  // Skips to just after the next "=", passing over ";" comments. False at the end of the file.
  bool SkipToMarker() {
    while (!AtEnd()) {
      const char c = Next();
      if (c == ';') SkipRestOfLine();
      if (c == '=') return true;
    }
    return false;
  }
  void SkipBlanksAndLineEnds() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) Next();
  }
  // The characters up to the line end (CR LF or LF), the line end not included.
  std::string TakeLine() {
    std::string text;
    while (!AtEnd() && Peek() != '\n') text.push_back(Next());
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }
  // A run of characters up to a blank or a line end.
  std::string TakeWord() {
    std::string text;
    while (!AtEnd() && Peek() != ' ' && Peek() != '\t' && Peek() != '\r' && Peek() != '\n') text.push_back(Next());
    return text;
  }

 private:
  // True while a character is there to read; a line that cannot be read ends the reading.
  bool Fill() {
    if (pos_ < line_.size()) return true;
    pos_ = 0;
    if (lines_.Next(line_) == platform::LineReader::Result::Line) return true;
    line_.clear();
    return false;
  }

  platform::LineReader& lines_;
  std::string line_;
  size_t pos_ = 0;
  int lineNumber_ = 1;
};

struct ValueReader {
  Reader& in;
  Settings& settings;
  std::optional<ConfigurationError>& error;
  int maxLength;

  // Integers keep their low 16 bits, as the fields are 16-bit: -1 in a colour reads as 65535.
  template <typename Int>
  void operator()(Int PlotSettings::*field) { ReadInteger(settings.plot.*field); }
  template <typename Int>
  void operator()(Int config::PrinterSettings::*field) { ReadInteger(settings.printer.*field); }

  void operator()(std::string PlotSettings::*field) {
    // The title as written, byte for byte (platform/cp437.h), at most maxLength characters.
    settings.plot.*field = std::string(platform::TextPrefix(in.TakeLine(), static_cast<size_t>(maxLength)));
  }
  void operator()(double config::PrinterSettings::*field) {
    in.SkipBlanksAndLineEnds();
    if (in.AtEnd()) return;  // the file ends where the value should be: the value keeps its default
    const int line = in.Line();
    const std::string word = in.TakeWord();
    if (auto value = format::ParseReal(word)) {
      settings.printer.*field = *value;
    } else {
      error = ConfigurationError{line, word};
    }
  }
  void operator()(char config::PrinterSettings::*field) {
    if (in.AtEnd()) return;
    if (in.Peek() == '\r' || in.Peek() == '\n') {
      error = ConfigurationError{in.Line(), ""};
      return;
    }
    settings.printer.*field = in.Next();
  }

  template <typename Int>
  void ReadInteger(Int& target) {
    in.SkipBlanksAndLineEnds();
    if (in.AtEnd()) return;
    const int line = in.Line();
    const std::string word = in.TakeWord();
    if (auto value = format::ParseWholeNumber(word, INT64_MIN, INT64_MAX)) {
      target = static_cast<Int>(static_cast<uint16_t>(static_cast<uint64_t>(*value) & 0xFFFF));
    } else {
      error = ConfigurationError{line, word};
    }
  }
};

struct ValueWriter {
  const Settings& settings;
  std::string& out;

  void operator()(int16_t PlotSettings::*field) { out += std::to_string(settings.plot.*field); }
  void operator()(uint16_t PlotSettings::*field) { out += std::to_string(settings.plot.*field); }
  void operator()(std::string PlotSettings::*field) { out += settings.plot.*field; }
  void operator()(int16_t config::PrinterSettings::*field) { out += std::to_string(settings.printer.*field); }
  void operator()(double config::PrinterSettings::*field) {
    out += format::FormatFixed(settings.printer.*field, 0, 4);
  }
  void operator()(char config::PrinterSettings::*field) { out += settings.printer.*field; }
};

[[noreturn]] void FileFailure(const std::string& what, int16_t code) {
  platform::FatalError(code, "ERROR: " + what);
}

}  // namespace

std::string FormatConfiguration(const Settings& settings) {
  std::string out;
  for (const char* line : kHeader) {
    out += line;
    out += "\r\n";
  }
  for (const Entry& entry : Entries()) {
    out += entry.key;
    std::visit(ValueWriter{settings, out}, entry.field);
    out += "\r\n";
  }
  return out;
}

std::optional<ConfigurationError> ParseConfiguration(std::string_view bytes, Settings& settings) {
  platform::LineReader lines = platform::LineReader::FromBytes(bytes);
  return ReadConfiguration(lines, settings);
}

std::optional<ConfigurationError> ReadConfiguration(platform::LineReader& lines, Settings& settings) {
  Reader in(lines);
  std::optional<ConfigurationError> error;
  for (const Entry& entry : Entries()) {
    if (!in.SkipToMarker()) break;  // the file ended early: the rest keep their values
    std::visit(ValueReader{in, settings, error, entry.maxLength}, entry.field);
    if (error) return error;
    in.SkipRestOfLine();
  }
  return std::nullopt;
}

void SaveConfiguration(const Settings& settings) {
  const auto path = platform::ResolveDosPath(kConfigurationFileName);
  std::string reason;
  if (!platform::ReplaceFileContents(path, FormatConfiguration(settings), reason)) {
    // Short, so that the system's reason (which names the file again) fits on the report's row.
    FileFailure(std::string(kConfigurationFileName) + " not saved: " + platform::Utf8ToCp437(reason),
                platform::exit_code::kDiskWrite);
  }
}

std::optional<ConfigurationFailure> ReadConfigurationFile(Settings& settings, bool& missing) {
  const std::string name = kConfigurationFileName;
  platform::LineReader lines(platform::ResolveDosPath(name));
  missing = lines.Missing();
  if (missing) return std::nullopt;
  // There, but not to be read: stop before anything would replace it.
  if (!lines.Opened()) {
    return ConfigurationFailure{platform::exit_code::kDiskRead, "cannot read " + name + ": " + lines.Reason(), false};
  }
  const auto error = ReadConfiguration(lines, settings);
  switch (lines.Status()) {
    case platform::LineReader::Result::Failed:
      return ConfigurationFailure{platform::exit_code::kDiskRead, "cannot read " + name + ": " + lines.Reason(), true};
    case platform::LineReader::Result::TooLong:
      return ConfigurationFailure{platform::exit_code::kDiskRead,
                                  format::LineMessage(name, lines.LineNumber(), platform::LineReader::TooLongReason()),
                                  true};
    default:
      break;
  }
  if (error) {
    const std::string reason = "cannot read \"" + platform::Utf8ToCp437(error->value) + "\" as a value";
    return ConfigurationFailure{platform::exit_code::kInvalidNumber, format::LineMessage(name, error->line, reason),
                                true};
  }
  return std::nullopt;
}

}  // namespace config
