// A user's sessions with the Edit command, one table row per session: what was in the
// table, the keys, and what the table and the screen show afterwards.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A data file of n points, X = i and F(X) = 10 i.
std::string PointsFile(int n) {
  std::string text = std::to_string(n) + " = Total number of data points\r\nheader\r\n";
  for (int i = 1; i <= n; ++i) text += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(10 * i) + "\r\n";
  return text;
}

const char kNoData[] = "No data available use KbdInput or FileInput";
const char kNoDataCommand[] = "ERROR: You must first enter X and F(x) data";

struct EditSession {
  const char* name;
  int filePoints;     // points loaded from a file before editing; 0: the keys bring their own
  std::string keys;   // after Enter at the terms screen (and the file load)
  int count;
  bool present;
  double x1;          // X of point 1 afterwards
  std::string shown;  // in the transcript
  std::string notShown;
  int bells;          // refusals ring two each
};

class Editing : public ::testing::TestWithParam<EditSession> {};

TEST_P(Editing, Session) {
  const EditSession& e = GetParam();
  Scenario s;
  std::string keys = "\r";
  if (e.filePoints > 0) {
    WriteFileBytes(s.directory.Path() / "POINTS.DAT", PointsFile(e.filePoints));
    keys += "Fpoints\rn";
  }
  s.Type(keys + e.keys);
  s.Run();
  EXPECT_TRUE(s.keys.ScriptEmpty());
  EXPECT_EQ(s.session.Data().count, e.count);
  EXPECT_EQ(s.session.Data().present, e.present);
  EXPECT_EQ(s.session.Data().x[1], e.x1);
  EXPECT_FALSE(s.session.Overlay().fitValid);
  if (!e.shown.empty()) {
    EXPECT_THAT(s.Transcript(), HasSubstr(e.shown));
  }
  if (!e.notShown.empty()) {
    EXPECT_THAT(s.Transcript(), Not(HasSubstr(e.notShown)));
  }
  EXPECT_EQ(s.keys.BellCount(), e.bells);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Editing,
    ::testing::Values(
        // Deleting the only point empties the table; the data commands then refuse.
        EditSession{"DeleteTheOnlyPoint", 0, "K\r4\r5\rn" "ED1\r\r" "E", 0, false, 0.0, kNoData, "", 2},
        EditSession{"DeleteTheMiddleOfThree", 3, "ED2\r0\r\r", 2, true, 1.0,
                    "deleted:  X[2] =  2.00000000000000E+0000 Fx[2] =  2.00000000000000E+0001", "", 0},
        // Esc at the mode prompt keeps the empty table present; insert into it works with
        // any point from 1 to 511, and the new point is point 1.
        EditSession{"InsertIntoAnEmptyTable", 3, "K\x1b" "EI300\r7\r70\r0\r\r", 1, true, 7.0,
                    std::string(kNoData) + "\r\n[V]iew", "", 0},
        EditSession{"InsertAfterNineOfFiveAppends", 5, "EI9\r6\r60\r0\r\r", 6, true, 1.0, "Enter new X[   6] = ", "", 0},
        // A full table refuses every point but 0; the listing pauses 25 times first.
        EditSession{"FullTableRefusesInsertion", 512, "E" + std::string(25, ' ') + "I1\r511\r-1\r0\r\r", 512, true, 1.0,
                    "pt:512", "Enter new X", 2 * 3},
        // 45 points pause before points 20 and 40; Esc at the first shows point 20 and stops.
        EditSession{"EscAtTheFirstPause", 45, "E\x1b\r", 45, true, 1.0, "HIT RETURN FOR MOREpt: 20", "pt: 21", 0},
        EditSession{"ViewPagesThroughAll", 45, "E\x1bV  \r", 45, true, 1.0, "pt: 45", "", 0},
        EditSession{"ModifyZeroLeavesAtOnce", 3, "EM0\r\r", 3, true, 1.0, "Modify point number?, 0 to stop: ",
                    "Enter new X", 0},
        EditSession{"ModifyTheFirstPoint", 3, "EM1\r-2.5\r9\r0\r\x1b", 3, true, -2.5, "X[1] =  1.00000000000000E+0000", "",
                    0}),
    [](const ::testing::TestParamInfo<EditSession>& info) { return std::string(info.param.name); });

TEST(EditingEnds, EnterAtThePromptStillClearsTheFit) {
  Scenario s;
  s.Type("\rK\r1\r2\ry2\r4\ry3\r7\rn" "CL1\rn" "E\r" "CI");
  s.Run();
  EXPECT_EQ(s.Row(1), "ERROR: You must first run the LsqFit option");
  EXPECT_EQ(s.session.Data().count, 3);
}

TEST(EditingEnds, AfterDeletingEverythingTheDataCommandsRefuse) {
  Scenario s;
  s.Type("\rK\r1\r2\rn" "ED1\r\r" "S");
  s.Run();
  EXPECT_EQ(s.Row(1), kNoDataCommand);
}

}  // namespace
}  // namespace scenario
