#pragma once
// The Save command: name, the overwrite/append question, the file, the message.

#include "data/data_file.h"
#include "model/data_set.h"
#include "platform/text/console.h"

namespace dialogs {

// Writes the table (and, with fit, the fit's lines) to the file the user names.
void SaveDataFile(platform::Console& console, const data::DataSet& data, const data::FitLines* fit);

}  // namespace dialogs
