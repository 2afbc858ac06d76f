#pragma once
// The printer setup dialog: driver, port, serial line, print mode, magnifications,
// reverse, orientation and form feed.

#include "platform/text/console.h"
#include "platform/ports/printer_ports.h"
#include "model/printer_settings.h"

namespace printer {

// Runs on the cleared full-screen work screen and fills settings; opens the serial port
// when the user chooses it. The caller restores the menu-line screen afterwards.
void RunPrinterSetup(platform::Console& console, config::PrinterSettings& settings, platform::PrinterPorts& ports);

}  // namespace printer
