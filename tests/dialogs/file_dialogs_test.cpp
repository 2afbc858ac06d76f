#include "dialogs/load_data.h"
#include "dialogs/save_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/key_codes.h"
#include "platform/text/scripted_backend.h"
#include "support/data_file_samples.h"
#include "support/temporary_directory.h"

namespace dialogs {
namespace {

namespace fs = std::filesystem;
using data::DataSet;
using data::FitLines;
using scenario::kFitFile;
using scenario::kPlainFile;
using scenario::OrderTwoFit;
using scenario::ThreePoints;
using ::testing::HasSubstr;
using ::testing::Not;

// The Save and FileInput commands on the scripted console, in a fresh current directory.
class DataFileCommandTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_ / "RO.DAT", fs::perms::owner_all, ignored);
  }
  std::string Screen() const { return platform::ScreenText(console_.Screen()); }
  void Save(std::string_view keys, const FitLines* fit = nullptr) {
    backend_.Type(keys);
    SaveDataFile(console_, ThreePoints(), fit);
  }
  // The table before the load: 77 points, the first (42, 43).
  static DataSet OldTable() {
    DataSet data;
    data.count = 77;
    data.present = true;
    data.x[1] = 42;
    data.f[1] = 43;
    return data;
  }
  DataSet Load(std::string_view keys) {
    DataSet data = OldTable();
    backend_.Type(keys);
    loaded_ = LoadDataFile(console_, data);
    return data;
  }
  // A load that failed or was given up left the table as it was.
  void ExpectOldTable(const DataSet& data) const {
    EXPECT_FALSE(loaded_);
    EXPECT_TRUE(data.present);
    EXPECT_EQ(data.count, 77);
    EXPECT_EQ(data.x[1], 42.0);
    EXPECT_EQ(data.f[1], 43.0);
  }

  scenario::TemporaryDirectory directory_;
  const fs::path dir_ = directory_.Path();
  platform::ScriptedBackend backend_;
  platform::Console console_{backend_};
  bool loaded_ = false;
};

TEST_F(DataFileCommandTest, SaveAppendsDatAndSaysWhere) {
  Save("points\r");
  EXPECT_EQ(scenario::ReadFileBytes("points.dat"), kPlainFile);
  EXPECT_THAT(Screen(), HasSubstr("Enter filename (d:xxxxxxxx.xxx) points\n\nData saved in file: points.dat"));
}

TEST_F(DataFileCommandTest, EmptyNameWritesNothing) {
  Save("\r");
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DataFileCommandTest, ExistingFileEnterOrEscLeavesItByteForByte) {
  const std::string original = "not a data file\r\n\x1A";
  for (const char* cancel : {"\r", "\x1b"}) {
    scenario::WriteFileBytes("KEEP.DAT", original);
    Save(std::string("keep.dat\r") + "x" + cancel);
    EXPECT_EQ(scenario::ReadFileBytes("KEEP.DAT"), original);
    EXPECT_THAT(Screen(), HasSubstr("File = keep.dat already exists: OverWrite, Append, C/R?"));
    EXPECT_THAT(Screen(), Not(HasSubstr("Data saved")));
  }
  EXPECT_EQ(backend_.BellCount(), 2 * 2 + 2 * 2);  // the question's bells and the refused x's
}

TEST_F(DataFileCommandTest, OverwriteAndAppend) {
  scenario::WriteFileBytes("OLD.DAT", "old\r\n");
  Save("OLD.DAT\ro");
  EXPECT_EQ(scenario::ReadFileBytes("OLD.DAT"), kPlainFile);
  EXPECT_THAT(Screen(), HasSubstr("C/R?O\n\nData saved in file: OLD.DAT"));

  const FitLines fit = OrderTwoFit();
  Save("old.dat\rA", &fit);
  EXPECT_EQ(scenario::ReadFileBytes("OLD.DAT"), std::string(kPlainFile) + kFitFile);
  // A later load reads the first block only.
  const DataSet loaded = Load("OLD.DAT\rN");
  EXPECT_EQ(loaded.count, 3);
  EXPECT_TRUE(loaded.present);
}

// The manual warns of it: End arrives as 0 and 79, and 79 is the letter O.
TEST_F(DataFileCommandTest, EndAtTheQuestionAnswersOverwrite) {
  scenario::WriteFileBytes("OLD.DAT", "old\r\n");
  backend_.Type("old.dat\r");
  backend_.Press(platform::keys::kEnd);
  SaveDataFile(console_, ThreePoints(), nullptr);
  EXPECT_EQ(scenario::ReadFileBytes("OLD.DAT"), kPlainFile);
}

TEST_F(DataFileCommandTest, FileThatCannotBeWrittenIsReportedAndKept) {
  scenario::WriteFileBytes("RO.DAT", "read-only\r\n");
  fs::permissions("RO.DAT", fs::perms::owner_read);
  Save("RO.DAT\rO");
  EXPECT_EQ(scenario::ReadFileBytes("RO.DAT"), "read-only\r\n");
  EXPECT_THAT(Screen(), HasSubstr("ERROR: cannot write RO.DAT: the file is read-only"));

  Save("*.dat\r");
  EXPECT_THAT(Screen(), HasSubstr("ERROR: cannot create *.dat: a file name may not contain * or ?"));
  EXPECT_FALSE(fs::exists("*.dat"));

  Save("NoSuchDir\\A.DAT\r");
  EXPECT_THAT(Screen(), HasSubstr("ERROR: cannot create NoSuchDir/A.DAT: No such file or directory"));
  EXPECT_THAT(Screen(), Not(HasSubstr("Data saved")));
}

TEST_F(DataFileCommandTest, LoadWithListing) {
  scenario::WriteFileBytes("IN.DAT", kFitFile);
  const DataSet data = Load("missing\rin\ry");
  EXPECT_TRUE(data.present);
  EXPECT_EQ(data.count, 3);
  EXPECT_EQ(data.x[3], -3.0);
  EXPECT_EQ(data.f[1], 2.0);
  EXPECT_EQ(data.x[4], 0.0);
  EXPECT_EQ(backend_.BellCount(), 2);  // the missing name
  EXPECT_EQ(console_.Screen().RowText(1).substr(0, 42), "Enter filename (d:\\path\\xxxxxxxx.xxx) :in ");
  EXPECT_THAT(Screen(), HasSubstr("List contents (Y/N)?Y\n\n"
                                  "  I          X               F(X)\n"
                                  "  1   1.00000000E+0000   2.00000000E+0000\n"
                                  "  2   2.00000000E+0000   0.00000000E+0000\n"
                                  "  3  -3.00000000E+0000  -4.00000000E+0000\n"));
}

TEST_F(DataFileCommandTest, LoadWithoutListingNamesTheFile) {
  scenario::WriteFileBytes("IN.DAT", kPlainFile);
  const DataSet data = Load("IN.DAT\rn");
  EXPECT_EQ(data.count, 3);
  EXPECT_THAT(Screen(), HasSubstr("List contents (Y/N)?N\n\nReading data from : IN.DAT\n"));
  EXPECT_THAT(Screen(), Not(HasSubstr("  1   1.0")));
}

TEST_F(DataFileCommandTest, AColumnFileLoadsItsRowsAndListsItsHeading) {
  scenario::WriteFileBytes("Probe.CSV", "# probe 7, 25 C\r\nT [s],R [ohm]\r\n0.5,12\r\n1.5,13.25\r\n");
  const DataSet data = Load("probe.csv\rY");
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(data.count, 2);
  EXPECT_EQ(data.x[2], 1.5);
  EXPECT_EQ(data.f[2], 13.25);
  EXPECT_THAT(Screen(), HasSubstr("List contents (Y/N)?Y\n\n"
                                  "T [s],R [ohm]\n"
                                  "  1   5.00000000E-0001   1.20000000E+0001\n"
                                  "  2   1.50000000E+0000   1.32500000E+0001\n"));
  scenario::WriteFileBytes("bad.tsv", "1\t2\n3\tx\n");
  ExpectOldTable(Load("bad.tsv\rN"));
  EXPECT_THAT(Screen(), HasSubstr("ERROR: bad.tsv line 2: F(X) \"x\" is not a number"));
}

TEST_F(DataFileCommandTest, SpreadsheetFilesLoadSayWhatTheySkipAndKeepTheTableWithoutAPoint) {
  scenario::WriteFileBytes("euro.csv", "x;y\r\n0,5;2,0\r\n1,5;4,0\r\n2,5;6,0\r\n");
  DataSet data = Load("euro.csv\rN");
  ASSERT_TRUE(loaded_);
  ASSERT_EQ(data.count, 3);
  EXPECT_EQ(data.x[1], 0.5);
  EXPECT_EQ(data.f[3], 6.0);

  scenario::WriteFileBytes("gaps.csv", "x,y\n1,2\n2,\n3,NaN\n4,5\n");
  data = Load("gaps.csv\rN");
  ASSERT_TRUE(loaded_);
  EXPECT_EQ(data.count, 2);
  EXPECT_EQ(data.x[2], 4.0);
  EXPECT_THAT(Screen(), HasSubstr("\n2 rows skipped (an empty cell, NaN or inf): lines 3, 4\n"));

  scenario::WriteFileBytes("head.csv", "x,y\n");
  ExpectOldTable(Load("head.csv\rN"));
  EXPECT_THAT(Screen(), HasSubstr("ERROR: head.csv: the file holds no point"));
}

TEST_F(DataFileCommandTest, AnEmptyNameOrEscKeepsTheTable) {
  for (const std::string_view keys : {"\r", "\x1b", "nofile\r\x1b", "abc\x1b"}) {
    SCOPED_TRACE(keys);
    ExpectOldTable(Load(keys));
    EXPECT_TRUE(backend_.ScriptEmpty());
  }
  EXPECT_THAT(Screen(), Not(HasSubstr("List contents")));
}

TEST_F(DataFileCommandTest, BadFileIsReportedAndNothingIsTaken) {
  scenario::WriteFileBytes("BAD.DAT", "3\r\nh\r\n1 1 1\r\n2 2 2\r\n9 9 9\r\n");
  const DataSet data = Load("bad.dat\rY");
  ExpectOldTable(data);
  EXPECT_THAT(Screen(), HasSubstr("  2   2.00000000E+0000   2.00000000E+0000\n"
                                  "ERROR: bad.dat line 5: point number 9 is outside 1..3\n"));
}

// What FileInput makes of files whose points repeat, have gaps or hold a line too long: a
// refusal is one line and takes nothing; a gap loads, with the caution that manual entry
// gives for points left undefined.
TEST_F(DataFileCommandTest, RepeatedPointsAreRefusedAndGapsLoadWithACaution) {
  struct Case {
    std::string bytes;
    bool loads;
    int count;
    std::string says;
  };
  const std::string caution = "CAUTION: You have left 2 points undefined\n"
                              "Use [E]dit to insure that no points are left undefined\n";
  const Case cases[] = {
      {"3\r\nh\r\n1 1 1\r\n1 2 2\r\n3 3 3\r\n", false, 0, "ERROR: case.dat line 4: point 1 given twice\n"},
      {"4\r\nh\r\n1 1 1\r\n4 4 4\r\n", true, 4, caution},
      {"4\r\nh\r\n4 4 4\r\n", true, 4, "CAUTION: You have left 3 points undefined\n"},
      {"2\r\nh\r\n1 1 1\r\n2 2 2\r\n", true, 2, ""},
      // Reading stops at the count's point: what comes after it is never read.
      {"2\r\nh\r\n2 2 2\r\n1 1 1\r\n", true, 2, "CAUTION: You have left 1 points undefined\n"},
      {"2\r\n" + std::string(70000, 'h') + "\r\n1 1 1\r\n", false, 0,
       "ERROR: case.dat line 2: the line is longer than 65536 characters\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    scenario::WriteFileBytes("case.dat", c.bytes);
    const DataSet data = Load("case.dat\rN");
    EXPECT_EQ(loaded_, c.loads);
    if (c.loads) {
      EXPECT_EQ(data.count, c.count);
      EXPECT_NE(data.x[1], 42.0);  // a new table, not the old one filled in
    } else {
      ExpectOldTable(data);
    }
    const std::string screen = Screen();
    EXPECT_THAT(screen, HasSubstr(c.says));
    if (c.loads) {
      EXPECT_EQ(screen.find("ERROR"), std::string::npos);
    }
    if (c.says.empty()) {
      EXPECT_EQ(screen.find("CAUTION"), std::string::npos);
    }
  }
  // The gap's points are (0, 0), as points skipped at the keyboard are.
  scenario::WriteFileBytes("case.dat", "3\r\nh\r\n1 1 1\r\n3 3 3\r\n");
  const DataSet gap = Load("case.dat\rN");
  EXPECT_EQ(gap.x[2], 0.0);
  EXPECT_EQ(gap.f[2], 0.0);
  EXPECT_EQ(gap.x[3], 3.0);
}

// What one FileInput costs, measured in a child process so that its peak memory is its own.
struct LoadFigures {
  double seconds = 0;
  long peakKilobytes = 0;    // the child's peak resident size
  long growthKilobytes = 0;  // how far the load raised it
  char screen[2048] = {};
};

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

LoadFigures MeasureLoad(const std::string& name) {
  int channel[2];
  EXPECT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    platform::ScriptedBackend backend;
    platform::Console console(backend);
    DataSet data;
    backend.Type(name + "\rN");
    LoadFigures figures;
    const long before = ResidentKilobytes();
    const auto start = std::chrono::steady_clock::now();
    LoadDataFile(console, data);
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    figures.peakKilobytes = usage.ru_maxrss;
    figures.growthKilobytes = usage.ru_maxrss - before;
    const std::string screen = platform::ScreenText(console.Screen());
    screen.copy(figures.screen, sizeof figures.screen - 1);
    _exit(write(channel[1], &figures, sizeof figures) == sizeof figures ? 0 : 1);
  }
  close(channel[1]);
  LoadFigures figures;
  EXPECT_EQ(read(channel[0], &figures, sizeof figures), static_cast<ssize_t>(sizeof figures));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return figures;
}

// A sparse 1 GB file, a file with one 10 MB line, and a good file followed by a 1 GB hole:
// each answered within a second, with one line, at a small and bounded cost in memory.
TEST_F(DataFileCommandTest, HugeFilesCostNeitherTimeNorMemory) {
  struct Case {
    std::string name;
    std::string start;  // the file's first bytes; the rest up to its size is a hole
    off_t size;
    std::string says;
  };
  const off_t gigabyte = off_t{1} << 30;
  const Case cases[] = {
      {"SPARSE.DAT", "", gigabyte, "ERROR: SPARSE.DAT line 1: the line is longer than 65536 characters"},
      {"LONG.DAT", "3\r\nh\r\n1 " + std::string(10 << 20, '7') + "\r\n", 0,
       "ERROR: LONG.DAT line 3: the line is longer than 65536 characters"},
      {"GOOD.DAT", kPlainFile, gigabyte, "Reading data from : GOOD.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::WriteFileBytes(c.name, c.start);
    if (c.size > 0) {
      ASSERT_EQ(truncate(c.name.c_str(), c.size), 0);
    }
    const LoadFigures figures = MeasureLoad(c.name);
    const std::string screen = figures.screen;
    EXPECT_THAT(screen, HasSubstr(c.says + "\n"));
    EXPECT_EQ(screen.find("ERROR"), screen.rfind("ERROR"));  // at most one error line
    EXPECT_LT(figures.seconds, 1.0);
    EXPECT_LT(figures.peakKilobytes, 50 * 1024);
    EXPECT_LT(figures.growthKilobytes, 5 * 1024);
    std::printf("%s: %.4f s, peak %ld kB, raised by %ld kB\n", c.name.c_str(), figures.seconds,
                figures.peakKilobytes, figures.growthKilobytes);
    fs::remove(c.name);
  }
}

// Save, with O and with A, through a link and past entries planted at temporary names: the
// file the link points to is written, the link and every planted entry stay as they were.
TEST_F(DataFileCommandTest, SavesGoThroughLinksAndPastPlantedEntries) {
  fs::create_directories("shared");
  scenario::WriteFileBytes("shared/real.dat", "old\r\n");
  fs::create_symlink("shared/real.dat", "link.dat");
  scenario::WriteFileBytes("VICTIM", "victim");
  for (const char* planted : {"link.dat.tmp~", "shared/real.dat.tmp~", "new.dat.tmp~"}) {
    fs::create_symlink(fs::absolute("VICTIM"), planted);
  }
  scenario::WriteFileBytes("shared/.real.dat.tmp~", "an ordinary file");
  Save("link.dat\rO");
  EXPECT_EQ(scenario::ReadFileBytes("shared/real.dat"), kPlainFile);
  Save("LINK.DAT\rA");
  EXPECT_EQ(scenario::ReadFileBytes("shared/real.dat"), std::string(kPlainFile) + kPlainFile);
  Save("new.dat\r");
  EXPECT_EQ(scenario::ReadFileBytes("new.dat"), kPlainFile);
  EXPECT_TRUE(fs::is_symlink("link.dat"));
  EXPECT_EQ(scenario::ReadFileBytes("VICTIM"), "victim");
  EXPECT_EQ(scenario::ReadFileBytes("shared/.real.dat.tmp~"), "an ordinary file");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 6);
  EXPECT_EQ(std::distance(fs::directory_iterator("shared"), {}), 3);
  EXPECT_THAT(Screen(), Not(HasSubstr("ERROR")));
}

// A file that opens but cannot be read is an error, not an empty file.
TEST_F(DataFileCommandTest, AReadErrorIsOneLineAndNothingIsTaken) {
  fs::create_symlink("/proc/self/mem", "MEM.DAT");
  const DataSet data = Load("mem.dat\rN");
  ExpectOldTable(data);
  EXPECT_THAT(Screen(), HasSubstr("ERROR: mem.dat line 1: Input/output error\n"));
}

TEST_F(DataFileCommandTest, APipeIsNeverReplaced) {
  ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
  Save("pipe.dat\r");
  EXPECT_THAT(Screen(), HasSubstr("ERROR: cannot write PIPE.DAT: not a regular file"));
  EXPECT_EQ(fs::status("PIPE.DAT").type(), fs::file_type::fifo);
}

// A long name gives way in the error line of a failed save, so that the reason stays.
TEST_F(DataFileCommandTest, AFailedSaveKeepsItsReasonWhateverTheNameLength) {
  const std::string name = std::string(90, 'p') + ".dat";
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  Save(name + "\r");
  EXPECT_THAT(Screen(), HasSubstr("ERROR: cannot write ...ppp"));
  EXPECT_THAT(Screen(), HasSubstr("ppp.dat: not a regular file\n"));
}

}  // namespace
}  // namespace dialogs
