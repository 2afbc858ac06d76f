/*
 * Runs LoadConfiguration against real files in a temporary directory and checks both the settings
 * and what is left on disk. A missing file leads to defaults and a new file, a good one fills the
 * settings, and an unreadable or malformed one throws platform::Halt with an exit code and a
 * detail text. The tests use bare file names, so they depend on the temporary directory being the
 * current one.
 */
#include "dialogs/configuration_load.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/halt.h"
#include "platform/text/scripted_backend.h"
#include "support/configuration_samples.h"
#include "support/temporary_directory.h"

namespace dialogs {
namespace {

using scenario::kDefaultConfigurationFile;
using scenario::ReplaceOnce;

class ConfigurationOnDisk : public ::testing::Test {
 protected:
  scenario::TemporaryDirectory directory;
  platform::ScriptedBackend keys;
  // The console is built on keys, so keys has to be declared before it.
  platform::Console console{keys};
};

TEST_F(ConfigurationOnDisk, AMissingFileIsWrittenWithDefaultsAndSaid) {
  config::Settings settings;
  // A value other than the default shows that the load really resets the settings, not that they
  // were untouched.
  settings.plot.marker = 9;
  LoadConfiguration(console, settings);
  EXPECT_EQ(settings, config::Settings{});
  EXPECT_EQ(scenario::ReadFileBytes("Quorvel.CFG"), kDefaultConfigurationFile);
  EXPECT_NE(keys.Transcript().find("ERROR: The configuration file QUORVEL.CFG was not found in\r\n"
                                   "the current default directory.  A new file will be written\r\n"),
            std::string::npos);
}

TEST_F(ConfigurationOnDisk, TheFileIsFoundWhateverTheCaseOfItsName) {
  scenario::WriteFileBytes("QUORVEL.CFG", ReplaceOnce(kDefaultConfigurationFile, "Marker         :=2", "Marker         :=4"));
  config::Settings settings;
  LoadConfiguration(console, settings);
  EXPECT_EQ(settings.plot.marker, 4);
  config::SaveConfiguration(settings);
  // The single entry also shows that the save went back to the name it found, QUORVEL.CFG, and
  // made no second file spelled Quorvel.CFG.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);  // no temporary file left
  EXPECT_EQ(scenario::ReadFileBytes("QUORVEL.CFG"), config::FormatConfiguration(settings));
}

TEST_F(ConfigurationOnDisk, ABadValueIsFatalAndLeavesTheFileAlone) {
  const std::string bytes = ReplaceOnce(kDefaultConfigurationFile, "ym  :=1.0000", "ym  :=abc");
  scenario::WriteFileBytes("Quorvel.CFG", bytes);
  config::Settings settings;
  try {
    LoadConfiguration(console, settings);
    // Reached only if the load returns normally; the expected path is the Halt caught below.
    FAIL() << "no fatal error";
  } catch (const platform::Halt& halt) {
    EXPECT_EQ(halt.exitCode, platform::exit_code::kInvalidNumber);
    EXPECT_NE(halt.detail.find("Quorvel.CFG line 29"), std::string::npos) << halt.detail;
    EXPECT_NE(halt.detail.find("\"abc\""), std::string::npos) << halt.detail;
  }
  EXPECT_EQ(scenario::ReadFileBytes("Quorvel.CFG"), bytes);
}

// A file that is there but cannot be read is never taken for a missing one: start-up stops,
// and nothing replaces what the user has.
TEST_F(ConfigurationOnDisk, AFileThatCannotBeReadIsFatalAndLeftAlone) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* detail;
  };
  const std::string longLine = ";\r\n;" + std::string(70000, 'x') + "\r\n" + kDefaultConfigurationFile;
  const Case cases[] = {
      {"a directory", [] { fs::create_directory("Quorvel.CFG"); }, "ERROR: cannot read Quorvel.CFG: Is a directory"},
      {"an I/O error", [] { fs::create_symlink("/proc/self/mem", "Quorvel.CFG"); },
       "ERROR: cannot read Quorvel.CFG: Input/output error"},
      {"a pipe", [] { ASSERT_EQ(mkfifo("quorvel.cfg", 0600), 0); }, "ERROR: cannot read Quorvel.CFG: not a regular file"},
      {"a line too long", [&] { scenario::WriteFileBytes("Quorvel.CFG", longLine); },
       "ERROR: Quorvel.CFG line 2: the line is longer than 65536 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty current directory, so this must come before make(), which creates
    // its entry by relative name.
    scenario::TemporaryDirectory fresh;
    c.make();
    // The name is taken from the directory because the cases spell it differently: the pipe is
    // quorvel.cfg.
    const fs::path name = fs::directory_iterator(".")->path().filename();
    // symlink_status does not follow links, so the I/O error case is recorded as a link. If the
    // load replaced it with a file, the type would change.
    const fs::file_type before = fs::symlink_status(name).type();
    config::Settings settings;
    try {
      LoadConfiguration(console, settings);
      // ADD_FAILURE records the failure and lets the loop go on, where FAIL would leave the test.
      ADD_FAILURE() << "no fatal error";
    } catch (const platform::Halt& halt) {
      EXPECT_EQ(halt.exitCode, platform::exit_code::kDiskRead);
      EXPECT_EQ(halt.detail, c.detail);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
    EXPECT_EQ(fs::symlink_status(name).type(), before);
    // Only the long-line case leaves a regular file. Opening the pipe to compare its content would
    // block, as it has no writer.
    if (fs::is_regular_file(fs::symlink_status(name))) {
      EXPECT_EQ(scenario::ReadFileBytes(name), longLine);
    }
  }
}

// Past the 32nd value nothing is read, however long.
TEST_F(ConfigurationOnDisk, WhatFollowsTheLastValueIsNeverRead) {
  // The 100000 characters exceed the line limit, so reading them would stop the load with a Halt.
  scenario::WriteFileBytes("Quorvel.CFG", kDefaultConfigurationFile + std::string(100000, 'x'));
  config::Settings settings;
  settings.plot.marker = 9;
  LoadConfiguration(console, settings);
  EXPECT_EQ(settings, config::Settings{});
}

}  // namespace
}  // namespace dialogs
