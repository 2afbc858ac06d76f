#include "printer/printer_setup.h"

namespace printer {

void RunPrinterSetup(platform::Console& /*console*/, const console::RunState& /*run*/,
                     PrinterSettings& /*settings*/, PrinterPorts& /*ports*/) {}

}  // namespace printer
