/*
 * Drives the point editor and the listing with scripted keys and checks the resulting table, the
 * transcript and the bells. A script for EditData is an action letter, a point number with Enter
 * and, for insert and modify, the new X and F. The action then asks for another number until it
 * gets 0, and Enter, q or Esc at the action prompt leaves the editor. Keys must match the prompts
 * exactly, since a leftover key fails the test.
 */
#include "dialogs/data_editing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/text/scripted_backend.h"

namespace dialogs {
namespace {

using data::DataSet;

using ::testing::HasSubstr;
using ::testing::Not;

// Point i is (i, 10i), so a moved point can be recognised by its value. Points are numbered from
// 1, and present is true only when there is at least one.
DataSet Points(int count) {
  DataSet data;
  for (int i = 1; i <= count; ++i) {
    data.x[i] = i;
    data.f[i] = 10.0 * i;
  }
  data.count = static_cast<int16_t>(count);
  data.present = count > 0;
  return data;
}

class EditDataTest : public ::testing::Test {
 protected:
  // Runs the editor on data with the keys; the editor must leave by itself.
  void Edit(DataSet& data, std::string_view keys) {
    backend_.Type(keys);
    EditData(console_, data);
    // A key left over means the editor finished earlier than the script expected.
    EXPECT_TRUE(backend_.ScriptEmpty());
  }
  const std::string& Transcript() const { return backend_.Transcript(); }

  platform::ScriptedBackend backend_;
  platform::Console console_{backend_};
};

TEST_F(EditDataTest, DeleteMovesTheLaterPointsDown) {
  DataSet data = Points(3);
  // D2 removes point 2, 0 ends deleting and the last Enter leaves. Point 3 is copied down to slot
  // 2 and the count drops to 2, but slot 3 is not cleared.
  Edit(data, "D2\r0\r\r");
  EXPECT_EQ(data.count, 2);
  EXPECT_EQ(data.x[2], 3.0);
  EXPECT_EQ(data.f[2], 30.0);
  EXPECT_EQ(data.x[3], 3.0);  // stale, beyond the count
  EXPECT_TRUE(data.present);
  EXPECT_THAT(Transcript(), HasSubstr("deleted:  X[2] =  2.00000000000000E+0000 Fx[2] =  2.00000000000000E+0001"));
}

TEST_F(EditDataTest, DeletingTheOnlyPointClearsTheTable) {
  DataSet data = Points(1);
  data.x[2] = 99.0;  // stale values go too
  // No 0 is needed here: once the last point is gone, deleting ends by itself and the next Enter
  // leaves the editor.
  Edit(data, "D1\r\r");
  EXPECT_EQ(data.count, 0);
  EXPECT_FALSE(data.present);
  EXPECT_EQ(data.x[1], 0.0);
  EXPECT_EQ(data.x[2], 0.0);
  EXPECT_THAT(Transcript(), HasSubstr("No data available use KbdInput or FileInput"));
}

TEST_F(EditDataTest, InsertAfterAPointShiftsTheRestUp) {
  DataSet data = Points(3);
  // The number names the point to insert after, so 1 puts the new point at 2 and moves the old 2
  // and 3 to 3 and 4.
  Edit(data, "I1\r1.5\r15\r0\rq");
  EXPECT_EQ(data.count, 4);
  const double xs[] = {1.0, 1.5, 2.0, 3.0};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(data.x[i], xs[i - 1]) << i;
  EXPECT_EQ(data.f[2], 15.0);
  EXPECT_THAT(Transcript(), HasSubstr("Enter new X[   2] = "));
  EXPECT_THAT(Transcript(), HasSubstr("Enter new Fx[   2] = "));
}

TEST_F(EditDataTest, InsertPastTheEndAppends) {
  DataSet data = Points(5);
  // 9 lies beyond the five points, so the new one becomes point 6 and leaves no gap.
  Edit(data, "I9\r6\r60\r0\r\x1b");
  EXPECT_EQ(data.count, 6);
  EXPECT_EQ(data.x[6], 6.0);
  EXPECT_THAT(Transcript(), HasSubstr("Enter new X[   6] = "));
}

TEST_F(EditDataTest, InsertIntoAnEmptyTableSetsPresent) {
  DataSet data;
  // 511 is accepted even for an empty table, and the point still lands at 1; 512 is refused, as
  // the next test shows.
  Edit(data, "I511\r7\r8\r0\r\r");
  EXPECT_EQ(data.count, 1);
  EXPECT_EQ(data.x[1], 7.0);
  EXPECT_TRUE(data.present);
}

TEST_F(EditDataTest, RefusedPointNumbersBeepAndAskAgain) {
  struct Case {
    const char* name;
    int count;
    std::string keys;
    int bells;  // two per refusal
  };
  // A refusal rings twice and keeps the prompt open, so "M4, -1, 0" gives 4 bells, the 0 being a
  // normal exit. With 512 points the listing pauses at 20, 40 and so on up to 500, which takes 25
  // keys before the first action. Every insert is then refused, even after point 1.
  const Case cases[] = {
      {"modify above count", 3, "M4\r-1\r0\r\r", 4},
      {"delete above count", 3, "D4\r0\r\r", 2},
      {"insert at 512", 3, "I512\r-2\r0\r\r", 4},
      // 25 pauses of the listing first
      {"insert into a full table", 512, std::string(25, ' ') + "I1\r5\r511\r0\r\r", 6},
      {"unknown action", 3, "XZ\r", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSet data = Points(c.count);
    const DataSet before = data;
    // The backend is shared by the cases and its bell count keeps growing, so only the difference
    // counts.
    const int bellsBefore = backend_.BellCount();
    Edit(data, c.keys);
    EXPECT_EQ(backend_.BellCount() - bellsBefore, c.bells);
    EXPECT_EQ(data.count, before.count);
    EXPECT_EQ(data.x, before.x);
  }
}

TEST_F(EditDataTest, ModifyShowsThePointAndTakesNewValues) {
  DataSet data = Points(2);
  Edit(data, "M2\r-5\r6e3\r0\r\r");
  EXPECT_EQ(data.x[2], -5.0);
  EXPECT_EQ(data.f[2], 6000.0);
  EXPECT_THAT(Transcript(), HasSubstr("X[2] =  2.00000000000000E+0000 Fx[2] =  2.00000000000000E+0001"));
  EXPECT_THAT(Transcript(), HasSubstr("Enter new X[   2] = "));
}

TEST_F(EditDataTest, ModifyZeroLeavesAtOnce) {
  DataSet data = Points(2);
  Edit(data, "M0\r\r");
  EXPECT_EQ(data.x, Points(2).x);
  EXPECT_THAT(Transcript(), Not(HasSubstr("Enter new X")));
}

TEST(ShowDataListingTest, PausesBeforeEveryTwentiethPointAndStopsAfterEsc) {
  platform::ScriptedBackend backend;
  platform::Console console(backend);
  const DataSet data = Points(45);
  // 45 points pause twice, at 20 and at 40, so two Enter keys use up the script.
  backend.Type("\r\r");
  ShowDataListing(console, data);
  EXPECT_TRUE(backend.ScriptEmpty());
  const std::string& all = backend.Transcript();
  EXPECT_THAT(all, HasSubstr("pt: 19  X =  1.90000000000000E+0001  F(x) =  1.90000000000000E+0002\r\n"
                             "HIT RETURN FOR MORE"));
  EXPECT_THAT(all, HasSubstr("pt: 45  X ="));

  // Without clearing, point 21 of the first listing would still be in the transcript and defeat
  // the check below. Esc at the first pause still lets point 20 through and stops before 21.
  backend.ClearTranscript();
  backend.Type("\x1b");
  ShowDataListing(console, data);
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_THAT(backend.Transcript(), HasSubstr("pt: 20"));
  EXPECT_THAT(backend.Transcript(), Not(HasSubstr("pt: 21")));
}

}  // namespace
}  // namespace dialogs
