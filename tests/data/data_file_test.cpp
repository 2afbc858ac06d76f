/*
 * Checks how a table of points turns into the text of a data file and back, and how broken or
 * foreign text is answered. FormatDataFile output is compared byte for byte with sample texts and
 * also fed to ParseDataFile, so writer and reader hold each other to one format. A parse gives a
 * count, a header and the points in file order, or an error with a 1-based line number and a
 * reason. DataSet arrays are filled from index 1, while the loaded points are a vector from 0,
 * hence the recurring i - 1. ParseTableText and ReadTableFileAt bring in column files, and the
 * last tests settle which names mean such a file and when .dat is added.
 */
#include "data/data_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "format/number_format.h"
#include "platform/cp437.h"
#include "support/data_file_samples.h"
#include "support/temporary_directory.h"

namespace data {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using scenario::kFitFile;
using scenario::kPlainFile;
using scenario::OrderTwoFit;
using scenario::ThreePoints;

TEST(FormatDataFileTest, WithoutFit) { EXPECT_EQ(FormatDataFile(ThreePoints(), nullptr), kPlainFile); }

// A non-null FitLines changes what is written for the points and adds the coefficient lines after
// them. The whole text is compared, so blanks and line ends count as much as digits.
TEST(FormatDataFileTest, WithFitTheFullPointLinesAndTheTrailer) {
  const FitLines fit = OrderTwoFit();
  EXPECT_EQ(FormatDataFile(ThreePoints(), &fit), kFitFile);
}

TEST(ParseDataFileTest, SavedFilesLoadBackToNineDigits) {
  DataSet data;
  data.count = 5;
  // The values cover a long fraction, very small and very large exponents, zero and more digits
  // than the file keeps. F takes them in reverse order, negated and times 7, so an X read into F
  // or a shifted index would show: f[1] comes from 123456789.987654321 and f[5] from
  // 3.14159265358979.
  const double values[] = {3.14159265358979, -2.718281828459045e-200, 1.0e300, 0.0, 123456789.987654321};
  for (int i = 1; i <= 5; ++i) {
    data.x[i] = values[i - 1];
    data.f[i] = -values[5 - i] * 7.0;
  }
  FitLines fit;
  // A fit's point line is the plain line with two more columns. The reader has to take X and F(X)
  // from it and ignore the rest.
  for (int i = 1; i <= 5; ++i) fit.pointLines.push_back(PointLine(data, i) + "  1.00000000E+0000    12.50");
  fit.coefficientLines = OrderTwoFit().coefficientLines;
  // The casts give both list elements one type; without them the compiler cannot deduce a type
  // from nullptr and &fit.
  for (const FitLines* withFit : {static_cast<const FitLines*>(nullptr), static_cast<const FitLines*>(&fit)}) {
    const DataFileContents loaded = ParseDataFile(FormatDataFile(data, withFit));
    ASSERT_FALSE(loaded.error) << loaded.error->reason;
    EXPECT_EQ(loaded.count, 5);
    // The reader keeps at most 60 characters of the heading line, so the saved heading comes back
    // cut.
    EXPECT_EQ(loaded.header, std::string(kTableHeader).substr(0, 60));
    ASSERT_EQ(loaded.points.size(), 5u);
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(loaded.points[i - 1].index, i);
      // Comparing the formatted text asks for equality only in the digits that Sci17 prints, since
      // the file does not hold the full double.
      EXPECT_EQ(format::Sci17(loaded.points[i - 1].x), format::Sci17(data.x[i]));
      EXPECT_EQ(format::Sci17(loaded.points[i - 1].f), format::Sci17(data.f[i]));
      // Nine significant digits put the rounding error at no more than 5e-9 of the value. For 0.0
      // the tolerance is itself zero, so zero must come back exactly.
      EXPECT_NEAR(loaded.points[i - 1].x, data.x[i], std::fabs(data.x[i]) * 5e-9);
    }
  }
}

TEST(ParseDataFileTest, AHeadingIsKeptAsWrittenAndShownInItsCodePageForm) {
  const std::string degree(1, static_cast<char>(248));
  // The limit of 60 counts characters, not bytes, when the heading is valid UTF-8: 59 letters and
  // three degree signs are 62 characters in 65 bytes, and what is kept is 60 characters in 61
  // bytes. Text that is not valid UTF-8 is counted by bytes, so 61 bytes of 248 become 60. The
  // literals are split before "C" because a hex escape would otherwise swallow that letter as
  // another digit.
  const struct {
    std::string heading;  // line 2 as the file has it
    std::string kept;     // the header the program keeps
    std::string shown;    // its code-page form, for the screen
  } cases[] = {
      {"X  T(°C)", "X  T(°C)", "X  T(" + degree + "C)"},
      {"X  T(" + degree + "C)", "X  T(" + degree + "C)", "X  T(" + degree + "C)"},  // CP437, as older files have it
      {"X  T(\xC2\xB0" "C) " + degree, "X  T(\xC2\xB0" "C) " + degree, "X  T(\xC2\xB0" "C) " + degree},  // not all UTF-8
      {"5 € — µm", "5 € — µm", "5 ? ? " + std::string(1, static_cast<char>(230)) + "m"},  // no code-page form
      {std::string(59, 'a') + "°°°", std::string(59, 'a') + "°", std::string(59, 'a') + degree},  // 60 characters
      {std::string(61, static_cast<char>(248)), std::string(60, static_cast<char>(248)), std::string(60, static_cast<char>(248))},
  };
  for (const auto& c : cases) {
    const DataFileContents loaded = ParseDataFile("  1 = Total number of data points\r\n" + c.heading + "\r\n  1 1 2\r\n");
    ASSERT_FALSE(loaded.error) << c.heading;
    EXPECT_EQ(loaded.header, c.kept) << c.heading;
    EXPECT_EQ(platform::TextToCp437(loaded.header), c.shown) << c.heading;
  }
}

TEST(ParseDataFileTest, BlanksTabsExtraColumnsAndStopAtTheCount) {
  const DataFileContents loaded = ParseDataFile(scenario::ReadFileBytes(QUORVEL_TEST_DATA_DIR "/files/hand_written.dat"));
  ASSERT_FALSE(loaded.error) << loaded.error->reason;
  EXPECT_EQ(loaded.count, 4);
  // Tabs within the heading are kept as tabs, although tabs between numbers merely separate
  // columns.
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
  int samples = 0;
  for (const auto& entry : fs::directory_iterator(QUORVEL_SOURCE_DIR "/share/samples")) {
    SCOPED_TRACE(entry.path().string());
    ++samples;
    const std::string bytes = scenario::ReadFileBytes(entry.path());
    const DataFileContents loaded = ParseDataFile(bytes);
    ASSERT_FALSE(loaded.error) << loaded.error->reason;
    DataSet data;
    for (const FilePoint& p : loaded.points) {
      // Points go into the table by their own index, not by their place in the vector. The reader
      // refuses indices outside 1..count, so a parse without error gives usable slots.
      data.x[p.index] = p.x;
      data.f[p.index] = p.f;
    }
    data.count = loaded.count;
    EXPECT_GE(data.count, 10);
    EXPECT_EQ(FormatDataFile(data, nullptr), bytes);
  }
  // An empty directory would let the loop pass without checking anything, so a minimum number of
  // samples is required.
  EXPECT_GE(samples, 3);
}

TEST(ParseDataFileTest, PointsInAnyOrderUntilTheIndexEqualsTheCount) {
  // Index 2 comes first, then 1, then 3, which equals the count and ends the reading before the
  // bad line. The points are not sorted: points[1] is the second one read, which has index 1.
  const DataFileContents loaded = ParseDataFile("3\nh\n2 2 2\n1 5 5\n3 3 3\n1 bad line\n");
  ASSERT_FALSE(loaded.error);
  ASSERT_EQ(loaded.points.size(), 3u);
  EXPECT_EQ(loaded.points[1].index, 1);
  EXPECT_DOUBLE_EQ(loaded.points[1].x, 5.0);
}

// Nothing after the point whose index is the count is read, however long it is.
TEST(ParseDataFileTest, WhatFollowsTheLastPointIsNeverRead) {
  // A line of 200000 characters is over the limit of 65536 and would be an error if it were read.
  // Index 1 equals the count of 1, so reading has already stopped.
  const std::string bytes = "1\nh\n1 1 1\n" + std::string(200000, 'x') + "\n";
  const DataFileContents loaded = ParseDataFile(bytes);
  EXPECT_FALSE(loaded.error);
  EXPECT_EQ(loaded.points.size(), 1u);
}

TEST(ParseDataFileTest, ZeroPointsNeedNothingElse) {
  // A count of zero is complete without a heading or a point line, whereas a count of 2 with
  // nothing after it is refused.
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
    // ASSERT ends the test here if there is no error, because the next lines dereference it. The
    // input is cut to 80 characters to keep the long cases out of the message.
    ASSERT_TRUE(loaded.error) << c.bytes.substr(0, 80);
    EXPECT_EQ(loaded.error->line, c.line) << c.bytes.substr(0, 80);
    EXPECT_THAT(loaded.error->reason, HasSubstr(c.reason)) << c.bytes.substr(0, 80);
  }
  // A line of exactly the bound is still a line, its CR LF not counted.
  EXPECT_FALSE(ParseDataFile("1\r\n" + std::string(65536, 'h') + "\r\n1 1 1\r\n").error);
}

// Text as standard input gives it: the data-file format when its first line is a count, as
// Save writes it or alone; columns otherwise, their heading shown in code-page characters.
TEST(ParseTableTextTest, TellsADataFileFromColumns) {
  struct Case {
    std::string text;
    int count;
    std::string header;
  };
  // A lone whole number on the first line makes the text a data file, so "2" followed by a heading
  // is one. "2 3" has a second number and is read as columns, giving two points and an empty
  // header.
  const Case cases[] = {
      {kPlainFile, 3, std::string(kTableHeader).substr(0, 60)},
      {"2\r\nheading\r\n1 1 2\r\n2 3 4\r\n", 2, "heading"},
      {"1,2\n3,4\n5,6\n", 3, ""},
      {"2 3\n4 5\n", 2, ""},
      {"Temp\xC3\xA9rature [\xC2\xB0" "C];R\n1;2\n", 1, "Temp\xC3\xA9rature [\xC2\xB0" "C];R"},  // as written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    const DataFileContents read = ParseTableText(c.text);
    ASSERT_FALSE(read.error) << read.error->reason;
    EXPECT_EQ(read.count, c.count);
    EXPECT_EQ(read.header, c.header);
  }
}

TEST(ReadTableFileAtTest, AColumnFileIsReadWholeWithinItsBounds) {
  scenario::TemporaryDirectory directory;
  const fs::path csv = directory.Path() / "long.csv";
  scenario::WriteFileBytes(csv, "1,2\n" + std::string(70000, '3') + "\n");
  TableFile file = ReadTableFileAt(csv);
  ASSERT_TRUE(file.contents.error);
  EXPECT_EQ(file.contents.error->line, 2);
  EXPECT_EQ(file.contents.error->reason, "the line is longer than 65536 characters");
  scenario::WriteFileBytes(csv, "id,x,y\n1,2,3\n2,4,5\n");
  // The pair picks the columns for X and F, counted from 1. With {3, 2} the row 2,4,5 gives X = 5
  // and F = 4, so the order of the pair matters.
  file = ReadTableFileAt(csv, {3, 2});
  ASSERT_FALSE(file.contents.error);
  ASSERT_EQ(file.contents.count, 2);
  EXPECT_EQ(file.contents.points[1].x, 5.0);
  EXPECT_EQ(file.contents.points[1].f, 4.0);
}

TEST(ReadColumnFileTest, OnlyCsvAndTsvNamesAreColumnFiles) {
  for (const char* name : {"run.csv", "RUN.CSV", "a.b.Tsv", "dir/x.tsv", ".csv"}) EXPECT_TRUE(IsColumnFileName(name)) << name;
  for (const char* name : {"run.dat", "run.csv.dat", "csv", "runcsv", "run.cs", "run.csvx"})
    EXPECT_FALSE(IsColumnFileName(name)) << name;
}

TEST(CompleteDataFileNameTest, DatOnlyWhenTheFilesOwnNameHasNoDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"DATA", "DATA.dat"},           {"DATA.", "DATA."},
      {"DATA.TXT", "DATA.TXT"},       {"..\\DATA", "..\\DATA.dat"},
      {"run.1/cubic", "run.1/cubic.dat"}, {"run.1\\cubic", "run.1\\cubic.dat"},
      {"./cubic", "./cubic.dat"},     {"run.1/cubic.csv", "run.1/cubic.csv"},
      {"dir/.hidden", "dir/.hidden"},
  };
  for (const auto& [typed, completed] : cases) EXPECT_EQ(CompleteDataFileName(typed), completed) << typed;
}

}  // namespace
}  // namespace data
