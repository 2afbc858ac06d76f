#pragma once
// The configuration at start-up, and what the screen says about it.

#include "config/configuration_file.h"
#include "platform/text/console.h"

namespace dialogs {

// Start-up: reads the file, or writes a new one with defaults (and says so) when there is
// none. A value that cannot be read, or a file that is there but cannot be read (a read
// error, a directory, a line longer than the reader's bound) or cannot be written, is a
// fatal error, and the file is left as it was.
void LoadConfiguration(platform::Console& console, config::Settings& settings);

}  // namespace dialogs
