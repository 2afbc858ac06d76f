/*
 * Sounds the alert, then writes the composed error text as one shown line, leaving the wording to
 * data::ErrorMessage.
 */
#include "dialogs/file_error.h"

#include "console/prompted_input.h"
#include "data/data_file.h"

namespace dialogs {

void ReportFileError(platform::Console& console, std::string_view message, std::string_view name) {
  console.Alert();
  console::WriteShownLine(console, data::ErrorMessage(message, name));
}

}  // namespace dialogs
