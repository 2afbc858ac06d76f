// Text from outside the program on the screen: control bytes in a data file and in file
// names are shown as glyphs and move nothing, and the long one-line messages stay on their row.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/fit_report.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

const char kStatusLine[] = "HIT RETURN FOR COMMAND MENU";

TEST(OutsideText, ControlBytesInABadDataFileLineAreShownWhereTheyStand) {
  Scenario s;
  WriteFileBytes(s.directory.Path() / "BAD.DAT",
                 "  3 = Total number of data points\r\nhe\rad\ae\x1br\r\n  1 1 2\r\n  2 x\rA\aB\x1b[2J 5\r\n");
  s.Type("\rFbad.dat\rY");
  s.Run();
  EXPECT_EQ(s.Row(3), "List contents (Y/N)?Y");
  EXPECT_EQ(s.Row(5), "he\rad\ae\x1br");  // the header's CR, BEL and ESC as their glyphs
  EXPECT_EQ(s.Row(6), "  1   1.00000000E+0000   2.00000000E+0000");
  EXPECT_EQ(s.Row(7), "ERROR: bad.dat line 4: X \"x\rA\aB\x1b[2J\" is not a number");
  EXPECT_EQ(s.Row(8), "");
  EXPECT_EQ(s.Row(25), kStatusLine);
  EXPECT_EQ(s.keys.BellCount(), 2);  // the error's own two; the file's BELs ring nothing
}

TEST(OutsideText, ControlBytesInFileNamesKeepEachDirEntryOnItsRow) {
  Scenario s;
  fs::create_directory(s.directory.Path() / "SUB");
  for (const char* name : {"A\rB.DAT", "C\nD.DAT", "E\x1b" "F.DAT"}) {
    WriteFileBytes(s.directory.Path() / "SUB" / name, "x");
  }
  fs::create_directory(s.directory.Path() / "SUB" / "G\r\n\x1bH");
  s.Type("\rDsub\\*.*\r");
  s.Run();
  EXPECT_EQ(s.Row(1), "Enter path name :sub\\*.*");
  EXPECT_EQ(s.Row(2), "                <DIR>");
  EXPECT_EQ(s.Row(3), "          .     <DIR>");
  EXPECT_THAT(s.Row(4), StartsWith("A\rB       DAT           1  "));
  EXPECT_THAT(s.Row(5), StartsWith("C\nD       DAT           1  "));
  EXPECT_THAT(s.Row(6), StartsWith("E\x1b" "F       DAT           1  "));
  EXPECT_EQ(s.Row(7), "G\r\n\x1bH" + std::string(11, ' ') + "<DIR>");
  EXPECT_EQ(s.Row(8), "");
  EXPECT_EQ(s.Row(25), kStatusLine);
  EXPECT_EQ(s.keys.BellCount(), 0);
}

// (1, 1E300), (2, -1E300), (3, 1E-300) overflow the fit's sums.
TEST(OutsideText, TheFitOverflowMessageStandsOnOneRow) {
  Scenario s;
  s.Type(EnterPairs({{1, 1e300}, {2, -1e300}, {3, 1e-300}}) + "CL1\r");
  s.Run();
  EXPECT_EQ(s.Row(1), "LsqFit Order?, 0 to end: 1");
  EXPECT_EQ(s.Row(2), app::kFitOverflowMessage);
  EXPECT_EQ(s.Row(3), "");
  EXPECT_EQ(s.Row(25), kStatusLine);
}

// After Dir changed to a directory where the configuration cannot be written, Q ends the
// program through the fatal report, whose fixed lines keep their rows.
TEST(OutsideText, AConfigurationThatCannotBeSavedKeepsTheFatalReportOnItsRows) {
  Scenario s;
  const std::string directory(70, 'd');
  fs::create_directories(s.directory.Path() / directory / "Quorvel.CFG");  // a directory: no file can replace it
  s.Type("\rD" + directory + "\r\rQ");
  EXPECT_TRUE(s.Run());
  EXPECT_EQ(s.Row(1), "Critical ERROR Code: 101");
  EXPECT_THAT(s.Row(2), StartsWith("at program location: "));
  EXPECT_THAT(s.Row(3), StartsWith("ERROR: Quorvel.CFG not saved: "));
  EXPECT_EQ(s.Row(4), "Quorvel is almost completely Bomb-Proof but a GREMLIN just");
  EXPECT_EQ(s.Row(5), "trashed your work...I hope you saved the data as suggested");
  EXPECT_EQ(s.Row(6), "in: Quorvel.hlp");
  EXPECT_EQ(s.Row(7), "");
  EXPECT_EQ(s.Row(8), "Please note the error conditions and your version number");
  EXPECT_EQ(s.Row(9), "of Quorvel.  Mail to address in file Quorvel.hlp");
  EXPECT_EQ(s.Row(14), "Thank YOU for using Quorvel!");
  EXPECT_EQ(s.Row(16), s.Row(3));  // the save at the very end fails the same way, on one row
  EXPECT_EQ(s.Row(17), "");
}

}  // namespace
}  // namespace scenario
