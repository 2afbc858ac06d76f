#pragma once
// The finished graphics screen sent to the printer in the chosen printer's bit-image language.

#include <cstdint>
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

// Prints the screen with the driver, port, mode, magnifications, reverse, orientation and
// form feed of settings; returns the status word of the last byte sent. Esc while a byte
// waits (for a printer that is not ready, or the millisecond of every serial byte)
// abandons the dump; a dump that failed or was abandoned says so in one line on the
// graphics screen for two seconds, and the picture under that line comes back afterwards.
// The status word is the printer service's for LPT1 and LPT2, the serial service's for COM.
int16_t DumpScreen(DumpContext& context, const config::PrinterSettings& settings);

inline constexpr int kFailureMessageMs = 2000;

}  // namespace printer
