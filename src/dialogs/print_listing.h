#pragma once
// The Print command: the point table and, after a valid fit, the coefficients as plain
// text on the first parallel printer, as one print job like a plot dump.

#include "data/data_file.h"
#include "model/data_set.h"
#include "platform/ports/printer_ports.h"
#include "platform/text/console.h"

namespace dialogs {

// Sends the listing line by line to LPT1. A printer that fails, or stays busy past the port's
// time-out, gets one line on the screen and a short pause to read it; the rest of the
// listing is dropped and the job taken out of the spool again.
void PrintDataListing(platform::Console& console, const data::DataSet& data, const data::FitLines* fit,
                      platform::PrinterPorts& ports);

}  // namespace dialogs
