/*
 * Checks how a table of points becomes the bytes of a data file and how such bytes, or rows of
 * separated columns, become points again or an error with a line number. The first half passes
 * strings straight to the formatter and the two readers. The second half runs the Save and
 * FileInput commands on a scripted console: keys are queued first, the command consumes them, and
 * the test then looks at the files, the screen text and the returned table. File names there are
 * relative, so those tests depend on the fixture's temporary directory being the current one.
 */
#include "data/data_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "format/number_format.h"
#include "platform/text/key_codes.h"
#include "platform/text/scripted_backend.h"
#include "support/temporary_directory.h"

namespace data {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The arrays are used from index 1, so slot 0 stays unused and point i sits at x[i], f[i]. The
// values cover a zero F(X) and negative numbers, whose sign takes one of the two separating blanks
// in the file.
DataSet ThreePoints() {
  DataSet data;
  data.x[1] = 1.0, data.f[1] = 2.0;
  data.x[2] = 2.0, data.f[2] = 0.0;
  data.x[3] = -3.0, data.f[3] = -4.0;
  data.count = 3;
  data.present = true;
  return data;
}

// Lines as the fit report would give them; the file only places them.
FitLines OrderTwoFit() {
  // The first list holds one complete line per point, with its number, X and F(X) already in it.
  // The second is the trailer, in which the empty string stands for a blank line.
  return FitLines{
      {"  1  1.00000000E+0000  2.00000000E+0000  2.50000000E+0000    25.00",
       "  2  2.00000000E+0000  0.00000000E+0000  1.00000000E-0001  INFINITE",
       "  3 -3.00000000E+0000 -4.00000000E+0000 -4.40000000E+0000    10.00"},
      {"       Coefficient              Errors", " A0 1.50000000000000E+0000  2.50000000000000E-0001 Constant term",
       "", "Correlation coefficient is 0.98765"}};
}

// Compared byte for byte, so the CR LF ends and the column blanks are part of the format. Tests of
// the Save command expect these same bytes on disk.
const char kPlainFile[] =
    "  3 = Total number of data points\r\n"
    "  I          X               F(X)             F(X) CALC    ERROR (%)\r\n"
    "  1  1.00000000E+0000  2.00000000E+0000\r\n"
    "  2  2.00000000E+0000  0.00000000E+0000\r\n"
    "  3 -3.00000000E+0000 -4.00000000E+0000\r\n";

// With a fit, the point lines are taken from FitLines in place of the plain ones. A blank line,
// which is not in FitLines, parts them from the trailer.
const char kFitFile[] =
    "  3 = Total number of data points\r\n"
    "  I          X               F(X)             F(X) CALC    ERROR (%)\r\n"
    "  1  1.00000000E+0000  2.00000000E+0000  2.50000000E+0000    25.00\r\n"
    "  2  2.00000000E+0000  0.00000000E+0000  1.00000000E-0001  INFINITE\r\n"
    "  3 -3.00000000E+0000 -4.00000000E+0000 -4.40000000E+0000    10.00\r\n"
    "\r\n"
    "       Coefficient              Errors\r\n"
    " A0 1.50000000000000E+0000  2.50000000000000E-0001 Constant term\r\n"
    "\r\n"
    "Correlation coefficient is 0.98765\r\n";

TEST(FormatDataFileTest, WithoutFit) { EXPECT_EQ(FormatDataFile(ThreePoints(), nullptr), kPlainFile); }

TEST(FormatDataFileTest, WithFitTheFullPointLinesAndTheTrailer) {
  const FitLines fit = OrderTwoFit();
  EXPECT_EQ(FormatDataFile(ThreePoints(), &fit), kFitFile);
}

// The file holds nine significant digits, so 3.14159265358979 comes back as 3.14159265. The values
// also take in exponents of three digits and, at f[2] = -0.0 * 7.0, a negative zero.
TEST(ParseDataFileTest, SavedFilesLoadBackToNineDigits) {
  DataSet data;
  data.count = 5;
  const double values[] = {3.14159265358979, -2.718281828459045e-200, 1.0e300, 0.0, 123456789.987654321};
  for (int i = 1; i <= 5; ++i) {
    data.x[i] = values[i - 1];
    data.f[i] = -values[5 - i] * 7.0;
  }
  FitLines fit;
  // Two made-up columns follow X and F(X), which shows that the reader takes the first three
  // fields of a line and passes over the rest.
  for (int i = 1; i <= 5; ++i) fit.pointLines.push_back(PointLine(data, i) + "  1.00000000E+0000    12.50");
  fit.coefficientLines = OrderTwoFit().coefficientLines;
  // Both entries need the cast: a braced list in a range-for must have one element type, and
  // nullptr and &fit alone have different ones.
  for (const FitLines* withFit : {static_cast<const FitLines*>(nullptr), static_cast<const FitLines*>(&fit)}) {
    const DataFileContents loaded = ParseDataFile(FormatDataFile(data, withFit));
    // The reason after << is evaluated just when the assertion fails, so the error is not
    // dereferenced while it is empty. The other tests rely on this as well.
    ASSERT_FALSE(loaded.error) << loaded.error->reason;
    EXPECT_EQ(loaded.count, 5);
    // The heading is kept to its first 60 characters, so a full table header does not come back
    // whole.
    EXPECT_EQ(loaded.header, std::string(kTableHeader).substr(0, 60));
    ASSERT_EQ(loaded.points.size(), 5u);
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(loaded.points[i - 1].index, i);
      // Compared as formatted text, because the doubles themselves differ once digits beyond the
      // ninth are lost.
      EXPECT_EQ(format::Sci17(loaded.points[i - 1].x), format::Sci17(data.x[i]));
      EXPECT_EQ(format::Sci17(loaded.points[i - 1].f), format::Sci17(data.f[i]));
      // Rounding to eight decimals moves a mantissa by at most 0.000000005. The mantissa is at
      // least 1, so the relative error stays within 5e-9. For 0.0 the tolerance is zero and the
      // match must be exact.
      EXPECT_NEAR(loaded.points[i - 1].x, data.x[i], std::fabs(data.x[i]) * 5e-9);
    }
  }
}

TEST(ParseDataFileTest, AHeadingInUtf8ShowsAsItsCodePageCharacters) {
  const std::string degree(1, static_cast<char>(248));
  // The whole line decides the encoding: one byte that breaks UTF-8 makes every byte of it count
  // as CP437. The last case is 59 letters and three degree signs, 65 bytes but 62 characters; the
  // cut at 60 characters leaves one degree sign. Literals are split before a C because a hex
  // escape would take that letter as a further digit.
  const struct {
    std::string heading;  // line 2 as the file has it
    std::string shown;    // the header the program keeps
  } cases[] = {
      {"X  T(°C)", "X  T(" + degree + "C)"},
      {"X  T(" + degree + "C)", "X  T(" + degree + "C)"},      // CP437, as older files have it
      {"X  T(\xC2\xB0" "C) " + degree, "X  T(\xC2\xB0" "C) " + degree},  // not all UTF-8: all CP437
      {"5 € — µm", "5 ? ? " + std::string(1, static_cast<char>(230)) + "m"},  // no code-page form
      {std::string(59, 'a') + "°°°", std::string(59, 'a') + degree},  // 60 characters, not bytes
  };
  for (const auto& c : cases) {
    const DataFileContents loaded = ParseDataFile("  1 = Total number of data points\r\n" + c.heading + "\r\n  1 1 2\r\n");
    ASSERT_FALSE(loaded.error) << c.heading;
    EXPECT_EQ(loaded.header, c.shown) << c.heading;
  }
}

TEST(ParseDataFileTest, BlanksTabsExtraColumnsAndStopAtTheCount) {
  const DataFileContents loaded = ParseDataFile(scenario::ReadFileBytes(QUORVEL_TEST_DATA_DIR "/files/hand_written.dat"));
  ASSERT_FALSE(loaded.error) << loaded.error->reason;
  EXPECT_EQ(loaded.count, 4);
  // Tabs inside the heading are kept as they are, not turned into blanks.
  EXPECT_EQ(loaded.header, "X\tF(X)\tand a comment column");
  ASSERT_EQ(loaded.points.size(), 4u);
  EXPECT_DOUBLE_EQ(loaded.points[0].f, 1.25);
  EXPECT_DOUBLE_EQ(loaded.points[1].f, -0.25);
  EXPECT_DOUBLE_EQ(loaded.points[2].x, 1.5);
  EXPECT_DOUBLE_EQ(loaded.points[3].x, 2.0);
  EXPECT_DOUBLE_EQ(loaded.points[3].f, 47.5);
}

TEST(ParseDataFileTest, OnlyTheFirstBlockIsRead) {
  const DataFileContents loaded = ParseDataFile(scenario::ReadFileBytes(QUORVEL_TEST_DATA_DIR "/files/two_blocks.dat"));
  ASSERT_FALSE(loaded.error);
  EXPECT_EQ(loaded.count, 2);
  ASSERT_EQ(loaded.points.size(), 2u);
  EXPECT_DOUBLE_EQ(loaded.points[1].f, 4.0);
}

// The sample files shipped with the program read without error and are exactly what Save
// would write for their points.
TEST(ParseDataFileTest, SampleFilesAreCanonical) {
  // Counted so that an empty samples directory fails at the end; the loop alone would pass without
  // having checked a file.
  int samples = 0;
  for (const auto& entry : fs::directory_iterator(QUORVEL_SOURCE_DIR "/share/samples")) {
    SCOPED_TRACE(entry.path().string());
    ++samples;
    const std::string bytes = scenario::ReadFileBytes(entry.path());
    const DataFileContents loaded = ParseDataFile(bytes);
    ASSERT_FALSE(loaded.error) << loaded.error->reason;
    DataSet data;
    for (const FilePoint& p : loaded.points) {
      // Points are placed by their own number, not by their position in the list, since the reader
      // keeps them in file order. A number missing from a sample would leave (0, 0) there and
      // break the byte comparison below.
      data.x[p.index] = p.x;
      data.f[p.index] = p.f;
    }
    data.count = loaded.count;
    EXPECT_GE(data.count, 10);
    EXPECT_EQ(FormatDataFile(data, nullptr), bytes);
  }
  EXPECT_GE(samples, 3);
}

TEST(ParseDataFileTest, PointsInAnyOrderUntilTheIndexEqualsTheCount) {
  // The points stay in the order 2, 1, 3 as read. Point 3 equals the count and ends the reading,
  // so the last line is reported neither as a bad number nor as a second point 1.
  const DataFileContents loaded = ParseDataFile("3\nh\n2 2 2\n1 5 5\n3 3 3\n1 bad line\n");
  ASSERT_FALSE(loaded.error);
  ASSERT_EQ(loaded.points.size(), 3u);
  EXPECT_EQ(loaded.points[1].index, 1);
  EXPECT_DOUBLE_EQ(loaded.points[1].x, 5.0);
}

// Nothing after the point whose index is the count is read, however long it is.
TEST(ParseDataFileTest, WhatFollowsTheLastPointIsNeverRead) {
  // The tail of 200000 characters is beyond the limit of 65536 for a line, so any attempt to read
  // it would show up as an error.
  const std::string bytes = "1\nh\n1 1 1\n" + std::string(200000, 'x') + "\n";
  const DataFileContents loaded = ParseDataFile(bytes);
  EXPECT_FALSE(loaded.error);
  EXPECT_EQ(loaded.points.size(), 1u);
}

TEST(ParseDataFileTest, ZeroPointsNeedNothingElse) {
  // With a count of 0 neither the heading nor a point line is required. With a count of 2 the same
  // missing heading is an error, as the next test shows.
  const DataFileContents loaded = ParseDataFile("  0 = Total number of data points\r\n");
  EXPECT_FALSE(loaded.error);
  EXPECT_EQ(loaded.count, 0);
  EXPECT_TRUE(loaded.points.empty());
}

TEST(ParseDataFileTest, FilesTheReaderRefuses) {
  struct Case {
    std::string bytes;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"", 1, "the number of points is missing"},
      {"   \r\n", 1, "the number of points is missing"},
      {"three points\r\n", 1, "the number of points \"three\" is not a whole number"},
      {"3.0 = Total\r\n", 1, "the number of points \"3.0\" is not a whole number"},
      {"513 = Total\r\n", 1, "the number of points 513 is outside 0..512"},
      {"-1 = Total\r\n", 1, "the number of points -1 is outside 0..512"},
      {"99999999999999999999 = Total\r\n", 1, "the number of points 99999999999999999999 is outside 0..512"},
      {"2\r\nh\r\n0 1 1\r\n", 3, "point number 0 is outside 1..2"},
      {"2\r\nh\r\n1 1 1\r\n600 1 1\r\n", 4, "point number 600 is outside 1..2"},
      {"2\r\nh\r\n3 1 1\r\n", 3, "point number 3 is outside 1..2"},
      {"2\r\nh\r\n-70000 1 1\r\n", 3, "point number -70000 is outside 1..2"},
      {"2\r\nh\r\n1 1 1\r\n", 4, "the file ends before point 2"},
      {"2\r\n", 3, "the file ends before point 2"},
      {"2\r\nh\r\n1.5 1 1\r\n", 3, "point number \"1.5\" is not a whole number"},
      {"2\r\nh\r\n1 1,5 1\r\n", 3, "X \"1,5\" is not a number"},
      {"2\r\nh\r\n1 1\r\n", 3, "F(X) is missing"},
      {"2\r\nh\r\n1\r\n", 3, "X is missing"},
      {"2\r\nh\r\n1 1 1e\r\n", 3, "F(X) \"1e\" is not a number"},
      {"2\r\nh\r\n1 1 1E999\r\n", 3, "F(X) \"1E999\" is not a number"},
      {"2\r\nh\r\n1 1.2.3 1\r\n", 3, "X \"1.2.3\" is not a number"},
      {"2\r\nh\r\n1 nan 1\r\n", 3, "X \"nan\" is not a number"},
      {"3\r\nh\r\n1 1 1\r\n1 5 5\r\n3 3 3\r\n", 4, "point 1 given twice"},
      {"3\r\nh\r\n2 2 2\r\n\r\n1 1 1\r\n2 2 2\r\n", 6, "point 2 given twice"},
      {"3\r\n" + std::string(65537, 'h') + "\r\n", 2, "the line is longer than 65536 characters"},
      {std::string(70000, '7'), 1, "the line is longer than 65536 characters"},
      {"2\r\nh\r\n1 1 1\r\n" + std::string(2000, '\n') + "2 2 2\r\n", 1027, "no point 2 in the first 1026 lines"},
  };
  for (const Case& c : cases) {
    const DataFileContents loaded = ParseDataFile(c.bytes);
    ASSERT_TRUE(loaded.error) << c.bytes.substr(0, 80);
    EXPECT_EQ(loaded.error->line, c.line) << c.bytes.substr(0, 80);
    EXPECT_THAT(loaded.error->reason, HasSubstr(c.reason)) << c.bytes.substr(0, 80);
  }
  // A line of exactly the bound is still a line, its CR LF not counted.
  EXPECT_FALSE(ParseDataFile("1\r\n" + std::string(65536, 'h') + "\r\n1 1 1\r\n").error);
}

// ReadColumnFile takes a line reader instead of bytes. This wrapper lets the tests below hand it
// strings, as they do with ParseDataFile.
DataFileContents ParseColumnFile(std::string_view bytes) {
  platform::LineReader lines = platform::LineReader::FromBytes(bytes);
  return ReadColumnFile(lines);
}

// Gives rows of i and 2i with the chosen separator: Rows(2, ",") is "1,2\n2,4\n". There is no
// heading, so row i is also line i.
std::string Rows(int n, std::string_view separator) {
  std::string rows;
  for (int i = 1; i <= n; ++i) rows += std::to_string(i) + std::string(separator) + std::to_string(2 * i) + "\n";
  return rows;
}

TEST(ReadColumnFileTest, CommentsBlankLinesAndOneHeadingAreSkipped) {
  struct Case {
    std::string bytes;
    std::vector<std::pair<double, double>> points;
    std::string header;
  };
  // Commas, semicolons, tabs and blanks all separate, and one file may mix them. Blanks around a
  // comma or semicolon do not make an extra empty field, so "3 ,4" is two fields. Columns from the
  // third on are ignored. A file with no points at all is not an error, and its heading is still
  // kept.
  const Case cases[] = {
      {"# from the instrument\nT,R\n1,2\n3,4\n", {{1, 2}, {3, 4}}, "T,R"},
      {"1;2\r\n\r\n  \t\r\n-3;4.5e1\r\n", {{1, 2}, {-3, 45}}, ""},
      {"x\ty\n1\t2\n", {{1, 2}}, "x\ty"},
      {"1 2\n  3   4 extra 5\n", {{1, 2}, {3, 4}}, ""},
      {"1, 2\n3 ,4\n5 ; 6;7\n", {{1, 2}, {3, 4}, {5, 6}}, ""},
      {"  # indented comment\n\"time\",\"value\"\n# and one between\n.5,+1E-3\n", {{0.5, 0.001}}, "\"time\",\"value\""},
      // A byte order mark, as spreadsheets write it, is no heading.
      {"\xEF\xBB\xBF" "1,2\n", {{1, 2}}, ""},
      {"\xEF\xBB\xBF" "X,Y\n1,2\n", {{1, 2}}, "X,Y"},
      // A heading in UTF-8, as the table file's, shows as code-page characters.
      {"Temp\xC3\xA9rature [\xC2\xB0" "C];R\n1;2\n", {{1, 2}}, "Temp\x82rature [\xF8" "C];R"},
      {"", {}, ""},
      {"# nothing but a comment\nT,R\n", {}, "T,R"},
      {Rows(512, ","), {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 60));
    const DataFileContents loaded = ParseColumnFile(c.bytes);
    ASSERT_FALSE(loaded.error) << loaded.error->reason;
    EXPECT_EQ(loaded.header, c.header);
    // A case of more than 1000 bytes is checked by its count and last point alone, which spares
    // listing 512 pairs. A new long case would fall into this branch too, and its points list
    // would not be looked at.
    if (c.bytes.size() > 1000) {
      ASSERT_EQ(loaded.count, 512);
      EXPECT_EQ(loaded.points.back().x, 512.0);
      continue;
    }
    ASSERT_EQ(loaded.count, static_cast<int>(c.points.size()));
    ASSERT_EQ(loaded.points.size(), c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i) {
      // Column files carry no point numbers, so the reader numbers the rows from 1 in the order
      // they come.
      EXPECT_EQ(loaded.points[i].index, static_cast<int>(i) + 1);
      EXPECT_EQ(loaded.points[i].x, c.points[i].first);
      EXPECT_EQ(loaded.points[i].f, c.points[i].second);
    }
  }
}

TEST(ReadColumnFileTest, BadLinesAreRefusedWithTheirLineNumbers) {
  struct Case {
    std::string bytes;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"T,R\nU,V\n", 2, "X \"U\" is not a number"},  // one heading only
      {"1,2\nT,R\n", 2, "X \"T\" is not a number"},  // and only before the first point
      {"1,,2\n", 1, "F(X) is missing"},
      {"1\n", 1, "F(X) is missing"},
      {"# c\n1;2\n3;abc\n", 3, "F(X) \"abc\" is not a number"},
      {"1,1E999\n", 1, "F(X) \"1E999\" is not a number"},
      {Rows(513, ","), 513, "the number of points is outside 0..512"},
      {"X\tY\n" + Rows(600, "\t"), 514, "the number of points is outside 0..512"},
      {"1,2\n" + std::string(70000, '3') + "\n", 2, "the line is longer than 65536 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 60));
    const DataFileContents loaded = ParseColumnFile(c.bytes);
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->line, c.line);
    // The whole reason has to match here, where the table file's test accepts a part of it.
    EXPECT_EQ(loaded.error->reason, c.reason);
  }
}

TEST(ReadColumnFileTest, OnlyCsvAndTsvNamesAreColumnFiles) {
  // The last extension decides, in either letter case, and needs its dot: ".csv" alone counts,
  // while "csv" and "run.csv.dat" do not.
  for (const char* name : {"run.csv", "RUN.CSV", "a.b.Tsv", "dir/x.tsv", ".csv"}) EXPECT_TRUE(IsColumnFileName(name)) << name;
  for (const char* name : {"run.dat", "run.csv.dat", "csv", "runcsv", "run.cs", "run.csvx"})
    EXPECT_FALSE(IsColumnFileName(name)) << name;
}

TEST(CompleteDataFileNameTest, DatOnlyWithoutAnyDot) {
  EXPECT_EQ(CompleteDataFileName("DATA"), "DATA.dat");
  EXPECT_EQ(CompleteDataFileName("DATA."), "DATA.");
  EXPECT_EQ(CompleteDataFileName("DATA.TXT"), "DATA.TXT");
  // Dots in the directory part count as well, so a name reached through ".." gets no extension
  // added.
  EXPECT_EQ(CompleteDataFileName("..\\DATA"), "..\\DATA");
}

// The Save and FileInput commands on the scripted console, in a fresh current directory.
class DataFileCommandTest : public ::testing::Test {
 protected:
  // Runs while the temporary directory still exists. The overload with an error code is needed
  // because most tests make no RO.DAT, and the other one would throw for a missing file.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_ / "RO.DAT", fs::perms::owner_all, ignored);
  }
  std::string Screen() const { return platform::ScreenText(console_.Screen()); }
  // The keys are queued before the command starts, because it asks its questions and reads the
  // answers within a single call. A \r ends the file name, and what follows it answers the later
  // questions.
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
  // Starts from the old table so that a change made by a failed load can be seen. The command's
  // result goes to loaded_, which the next call overwrites.
  DataSet Load(std::string_view keys) {
    DataSet data = OldTable();
    backend_.Type(keys);
    loaded_ = LoadDataFile(console_, data);
    return data;
  }
  // A load that failed or was given up left the table as it was.
  void ExpectOldTable(const DataSet& data) const {
    // Refers to the latest Load, so this check has to come before another one is run. In
    // ExpectOldTable(Load(keys)) the argument is evaluated first, and loaded_ is already set here.
    EXPECT_FALSE(loaded_);
    EXPECT_TRUE(data.present);
    EXPECT_EQ(data.count, 77);
    EXPECT_EQ(data.x[1], 42.0);
    EXPECT_EQ(data.f[1], 43.0);
  }

  // Members are built in the order declared: dir_ is taken from directory_, and console_ is bound
  // to backend_. Moving either ahead of what it uses would make it read an object that does not
  // exist yet.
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
  // The text is no data file and ends in a control byte, so a save that rewrote or tidied it in
  // passing would show in the comparison.
  const std::string original = "not a data file\r\n\x1A";
  for (const char* cancel : {"\r", "\x1b"}) {
    scenario::WriteFileBytes("KEEP.DAT", original);
    // The name is found whatever its letter case, while the question shows it as typed. The x is
    // no valid answer: it is refused and the question stays open for the Enter or Esc that
    // follows.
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
  // Append adds a complete file, with its own count line and heading, straight after the old
  // bytes.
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

  // The backslash typed as a separator appears as a slash in the message, so the path is already
  // in the system's form when the file is created. The reason is the system's own text.
  Save("NoSuchDir\\A.DAT\r");
  EXPECT_THAT(Screen(), HasSubstr("ERROR: cannot create NoSuchDir/A.DAT: No such file or directory"));
  EXPECT_THAT(Screen(), Not(HasSubstr("Data saved")));
}

TEST_F(DataFileCommandTest, LoadWithListing) {
  scenario::WriteFileBytes("IN.DAT", kFitFile);
  // The first name does not exist, so the prompt comes again and takes the second. That one is
  // completed to in.dat and matched to IN.DAT without regard to case.
  const DataSet data = Load("missing\rin\ry");
  EXPECT_TRUE(data.present);
  EXPECT_EQ(data.count, 3);
  EXPECT_EQ(data.x[3], -3.0);
  EXPECT_EQ(data.f[1], 2.0);
  EXPECT_EQ(data.x[4], 0.0);
  EXPECT_EQ(backend_.BellCount(), 2);  // the missing name
  // The second prompt reuses the row of the first. The blank after "in" is where the s of
  // "missing" stood, so the longer name has been erased.
  EXPECT_EQ(console_.Screen().RowText(1).substr(0, 42), "Enter filename (d:\\path\\xxxxxxxx.xxx) :in ");
  // The listing has X and F(X) only, although kFitFile also carries calculated values and errors.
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
  // The extension picks the column reader, with no count line needed. The listing then shows the
  // file's own heading in place of the table header, and point numbers the file does not contain.
  scenario::WriteFileBytes("Probe.CSV", "# probe 7, 25 C\r\nT [s],R [ohm]\r\n0.5,12\r\n1.5;13.25\r\n");
  const DataSet data = Load("probe.csv\rY");
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(data.count, 2);
  EXPECT_EQ(data.x[2], 1.5);
  EXPECT_EQ(data.f[2], 13.25);
  EXPECT_THAT(Screen(), HasSubstr("List contents (Y/N)?Y\n\n"
                                  "T [s],R [ohm]\n"
                                  "  1   5.00000000E-0001   1.20000000E+0001\n"
                                  "  2   1.50000000E+0000   1.32500000E+0001\n"));
  scenario::WriteFileBytes("bad.tsv", "1\t2\n3\n");
  ExpectOldTable(Load("bad.tsv\rN"));
  EXPECT_THAT(Screen(), HasSubstr("ERROR: bad.tsv line 2: F(X) is missing"));
}

TEST_F(DataFileCommandTest, AnEmptyNameOrEscKeepsTheTable) {
  for (const std::string_view keys : {"\r", "\x1b", "nofile\r\x1b", "abc\x1b"}) {
    SCOPED_TRACE(keys);
    ExpectOldTable(Load(keys));
    // An empty script shows that the command took every key it was given, such as the Esc after
    // "abc", before it gave up.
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
  // The caution gives the count less the points read: a count of 4 with points 1 and 4 leaves 2
  // undefined. In the fifth case point 1 is in the file but comes after point 2, the count's
  // point, and so is undefined too. For a refused file the count given here is not used.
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
    // The message of an earlier load has to be gone by now: the first case ends in an error, and
    // the second must show none.
    if (c.loads) {
      EXPECT_EQ(screen.find("ERROR"), std::string::npos);
    }
    // An empty text is found in any screen, so the check above proves nothing for this case, and
    // the absence of a caution is tested on its own.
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

// The second number in statm is the resident size in pages. With pages of 4096 bytes the factor is
// 4, so 2500 pages give 10000 kB. The result is 0 if the file cannot be opened.
long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Forks, runs one load in the child with its own console, and gets the figures back through a
// pipe. The child inherits the current directory, so the name may be relative.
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
    // The peak less the size just before the load, so a buffer that was released again before the
    // load ended still counts.
    figures.growthKilobytes = usage.ru_maxrss - before;
    const std::string screen = platform::ScreenText(console.Screen());
    // copy adds no terminator. The array starts out zeroed and its last byte is left alone, so the
    // text ends properly even when it is cut at 2047 characters.
    screen.copy(figures.screen, sizeof figures.screen - 1);
    // _exit leaves without running destructors or exit handlers. A normal return would carry on
    // with the rest of the test in the child and remove the directory that the parent still uses.
    _exit(write(channel[1], &figures, sizeof figures) == sizeof figures ? 0 : 1);
  }
  // The parent must close its own writing end first. Otherwise, if the child died without writing,
  // the read below would wait forever, as the pipe would still have a writer.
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
  // A hole reads as zero bytes without a line end, so SPARSE.DAT is one endless line. In GOOD.DAT
  // the hole begins after the last point and must not be reached. A size of 0 leaves the file as
  // written.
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
    // Equal also when there is no error line, since both searches then return npos, as they do for
    // GOOD.DAT.
    EXPECT_EQ(screen.find("ERROR"), screen.rfind("ERROR"));  // at most one error line
    EXPECT_LT(figures.seconds, 1.0);
    EXPECT_LT(figures.peakKilobytes, 50 * 1024);
    // The 5 MB allowed are less than the 10 MB line in LONG.DAT, so a reader that stored the line
    // before measuring it would fail here.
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
    // The target is absolute because a relative one is resolved from the link's own directory, and
    // one of these links lies in shared.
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
  // The six entries are shared, link.dat, VICTIM, new.dat and two links at temporary names; shared
  // itself holds three. A temporary file left behind by a save would raise one of the counts.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 6);
  EXPECT_EQ(std::distance(fs::directory_iterator("shared"), {}), 3);
  EXPECT_THAT(Screen(), Not(HasSubstr("ERROR")));
}

// A file that opens but cannot be read is an error, not an empty file.
TEST_F(DataFileCommandTest, AReadErrorIsOneLineAndNothingIsTaken) {
  // On Linux this file opens, but reading at its start fails because nothing is mapped at address
  // 0. That gives a read error without a faulty disk.
  fs::create_symlink("/proc/self/mem", "MEM.DAT");
  const DataSet data = Load("mem.dat\rN");
  ExpectOldTable(data);
  EXPECT_THAT(Screen(), HasSubstr("ERROR: mem.dat line 1: Input/output error\n"));
}

TEST_F(DataFileCommandTest, APipeIsNeverReplaced) {
  // A plain open of a pipe for writing waits until someone reads from it, so a save that tried
  // this would hang. The error has to come from looking at the file's type.
  ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
  Save("pipe.dat\r");
  EXPECT_THAT(Screen(), HasSubstr("ERROR: cannot write PIPE.DAT: not a regular file"));
  EXPECT_EQ(fs::status("PIPE.DAT").type(), fs::file_type::fifo);
}

// A long name gives way in the error line of a failed save, so that the reason stays.
TEST_F(DataFileCommandTest, AFailedSaveKeepsItsReasonWhateverTheNameLength) {
  // The name has 94 characters. It is shortened at its front, marked by three dots, so its end and
  // the reason after it both remain on the screen.
  const std::string name = std::string(90, 'p') + ".dat";
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  Save(name + "\r");
  EXPECT_THAT(Screen(), HasSubstr("ERROR: cannot write ...ppp"));
  EXPECT_THAT(Screen(), HasSubstr("ppp.dat: not a regular file\n"));
}

}  // namespace
}  // namespace data
