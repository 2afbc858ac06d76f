#pragma once
// The Edit command: the paged listing of the table and the View, Insert, Delete and
// Modify actions on it.

#include "model/data_set.h"
#include "platform/text/console.h"

namespace dialogs {

// Clears the screen and lists every point, pausing before every 20th; Esc at a pause ends
// the listing after that point.
void ShowDataListing(platform::Console& console, const data::DataSet& data);

// The listing, then the editor prompt until Enter, Esc or Q. Deleting the last point
// clears the table and present; leaving Insert with points sets present.
void EditData(platform::Console& console, data::DataSet& data);

}  // namespace dialogs
