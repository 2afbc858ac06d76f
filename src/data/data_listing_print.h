#pragma once
// The Print command: the point table and, after a valid fit, the coefficients as plain
// text on the first parallel printer, as one print job like a plot dump.

#include <string>
#include <string_view>

#include "data/data_file.h"
#include "model/data_set.h"
#include "platform/text/console.h"
#include "platform/ports/printer_ports.h"

namespace data {

// Two empty lines, the table header and one line per point; with a fit (lines named with
// " = ") an empty line, the coefficient block and a form feed. CR LF line ends.
std::string FormatDataListing(const DataSet& data, const FitLines* fit);

// The line a failed printer write gets in the top row: the system's reason, cut to fit.
std::string PrinterFailureMessage(std::string_view systemReason);

// Sends the listing line by line to LPT1. A printer that fails, or stays busy past the port's
// time-out, gets one line on the screen and a short pause to read it; the rest of the
// listing is dropped and the job taken out of the spool again.
void PrintDataListing(platform::Console& console, const DataSet& data, const FitLines* fit,
                      platform::PrinterPorts& ports);

}  // namespace data
