// A user's sessions with the Dir command: listing with a wildcard, changing directory, and
// what the new current directory means for data files and the configuration.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class Dir : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(s.directory.Path() / "RUNS");
    WriteFileBytes(s.directory.Path() / "RUNS" / "A.DAT", "  1 = Total number of data points\r\nh\r\n  1 4 5\r\n");
  }
  Scenario s;
};

TEST_F(Dir, AWildcardListsWithoutChangingDirectory) {
  s.Type("\rDruns\\*.*\rQ");
  EXPECT_TRUE(s.Run());
  EXPECT_THAT(s.Transcript(), HasSubstr("Enter path name :runs\\*.*\r\n"
                                        "                <DIR>\r\n"
                                        "          .     <DIR>\r\n"
                                        "A         DAT          47  "));
  EXPECT_THAT(s.Transcript(), Not(HasSubstr("Changed to new path")));
  EXPECT_EQ(fs::current_path(), s.directory.Path());
  EXPECT_FALSE(fs::exists(s.directory.Path() / "RUNS" / "Quorvel.CFG"));
}

TEST_F(Dir, ADirectoryPathChangesToItAndTheConfigurationIsSavedThereAtExit) {
  s.Type("\rDruns\r\rFa\rn\rQ");
  EXPECT_TRUE(s.Run());
  EXPECT_THAT(s.Transcript(), HasSubstr("Enter path name :runs\r\nRUNS            <DIR>\r\n\r\nChanged to new path: runs\r\n"));
  EXPECT_EQ(fs::current_path(), s.directory.Path() / "RUNS");
  // The data file without a path came from the new directory.
  EXPECT_EQ(s.session.Data().count, 1);
  EXPECT_EQ(s.session.Data().f[1], 5.0);
  EXPECT_TRUE(fs::exists(s.directory.Path() / "RUNS" / "Quorvel.CFG"));
}

TEST_F(Dir, AnEmptyAnswerListsNothingAndEndsWithTheStatusLine) {
  s.Type("\rD\r");
  s.Run();
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(25), "HIT RETURN FOR COMMAND MENU");
}

}  // namespace
}  // namespace scenario
