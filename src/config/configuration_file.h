#pragma once
// The configuration file Quorvel.CFG: five comment lines and 32 values taken strictly by
// position. Titles are stored as UTF-8 so that any editor shows them; the program keeps CP437
// (and reads a title that is not UTF-8 as CP437, as older files have it).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/plot_settings.h"
#include "platform/files/line_reader.h"
#include "model/printer_settings.h"

namespace config {

inline constexpr char kConfigurationFileName[] = "Quorvel.CFG";

struct Settings {
  PlotSettings plot;
  config::PrinterSettings printer;
  bool operator==(const Settings&) const = default;
};

// The whole file, CR LF line ends.
std::string FormatConfiguration(const Settings& settings);

struct ConfigurationError {
  int line = 0;        // 1-based line of the value that could not be read
  std::string value;   // the text found there
};

// Reads the values in file order into settings. A file that ends early keeps the values it
// did not reach; a value that cannot be read stops the reading with its line and text.
// Lines are read only as far as the values go; a line that cannot be read ends the reading,
// as the end of the file does (the reader's Status says which).
std::optional<ConfigurationError> ParseConfiguration(std::string_view bytes, Settings& settings);
std::optional<ConfigurationError> ReadConfiguration(platform::LineReader& lines, Settings& settings);

// Why the configuration file could not be read: the fatal error's code and cause.
struct ConfigurationFailure {
  int16_t exitCode = 0;
  std::string cause;     // without "ERROR: "
  bool opened = false;   // the file opened, and reading it failed
};

// Reads the file in the current directory into settings without ever writing it; missing
// tells whether it is there at all (settings keep their values then).
std::optional<ConfigurationFailure> ReadConfigurationFile(Settings& settings, bool& missing);

// Writes the file into the current directory; a failure is a fatal error.
void SaveConfiguration(const Settings& settings);

}  // namespace config
