#include "printer/screen_dump.h"

namespace printer {

int16_t DumpScreen(DumpContext& /*context*/, const PrinterSettings& /*settings*/) { return 0; }

}  // namespace printer
