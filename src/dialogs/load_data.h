#pragma once
// The FileInput command: name, optional listing, the points.

#include "model/data_set.h"
#include "platform/text/console.h"

namespace dialogs {

// The file is read into a new table, which replaces data only when it was read without
// error (true); an empty name, Esc, a file that cannot be opened or read leave data as it
// was (false). Points the file never gives are (0, 0), with the caution that manual entry
// gives.
bool LoadDataFile(platform::Console& console, data::DataSet& data);

}  // namespace dialogs
