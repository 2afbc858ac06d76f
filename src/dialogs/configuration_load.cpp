#include "dialogs/configuration_load.h"

#include <optional>

#include "platform/halt.h"

namespace dialogs {

void LoadConfiguration(platform::Console& console, config::Settings& settings) {
  console.ClearScreen();
  bool missing = false;
  const std::optional<config::ConfigurationFailure> failure = config::ReadConfigurationFile(settings, missing);
  if (missing) {
    console.WriteLine("ERROR: The configuration file QUORVEL.CFG was not found in");
    console.WriteLine("the current default directory.  A new file will be written");
    settings = config::Settings{};
    config::SaveConfiguration(settings);
    return;
  }
  if (!failure || failure->opened) console.WriteLine();
  if (failure) platform::FatalError(failure->exitCode, "ERROR: " + failure->cause);
}

}  // namespace dialogs
