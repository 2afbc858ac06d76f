#pragma once
// The finished graphics screen sent to the printer in the chosen printer's bit-image language.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/raster/graphics.h"
#include "platform/text/console.h"
#include "platform/ports/printer_ports.h"
#include "model/printer_settings.h"

namespace printer {

// What a dump uses besides the settings: the screen it reads, the keyboard that can
// abandon it (Esc) and where a failure line is written, and the ports.
struct DumpContext {
  platform::Graphics& graphics;
  platform::Console& console;
  platform::PrinterPorts& ports;
  std::string_view bellSequence = {};  // sounded before a failure line: the run's bell setting
};

// How a dump ended.
enum class DumpResult {
  kPrinted,           // every byte went, and the port took the end of the job
  kAbandoned,         // Esc while the printer or command was waited for
  kFailed,            // the port failed or stayed busy: the job was taken back
  kPortNotOpen,       // the serial port was never set up: nothing went
  kBadMagnification,  // the settings ask for more dots than a printer counts: nothing went
};

struct DumpReport {
  DumpResult result = DumpResult::kPrinted;
  std::string message;  // the line the screen showed: what failed, where and why; empty once printed
};

// Prints the screen with the driver, port, mode, magnifications, reverse, orientation and
// form feed of settings. Esc while a byte waits (for a printer that is not ready, a command
// that has not ended, or the millisecond of every serial byte) abandons the dump; a wait of
// more than a second says so in the top row. A dump that failed or was abandoned says why in
// one line in the top row, which stays until the screen is next drawn (the printout never
// has it).
DumpReport DumpScreen(DumpContext& context, const config::PrinterSettings& settings);

// One line in the top row, after the bell given, cut to the row: on the graphics screen it
// stays over the plot, as words the picture protocols show, until the screen is next drawn.
void ShowTopLine(DumpContext& context, const std::string& message, std::string_view bell);

}  // namespace printer
