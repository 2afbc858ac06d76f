#pragma once
// The listing the Print command sends: the point table and, after a valid fit, the
// coefficients as plain text.

#include <string>
#include <string_view>

#include "data/data_file.h"
#include "model/data_set.h"

namespace data {

// Two empty lines, the table header and one line per point; with a fit (lines named with
// " = ") an empty line, the coefficient block and a form feed. CR LF line ends.
std::string FormatDataListing(const DataSet& data, const FitLines* fit);

// The line a failed printer write gets in the top row: the system's reason, cut to fit.
std::string PrinterFailureMessage(std::string_view systemReason);

}  // namespace data
