// The column reader on a table of files as spreadsheets and people write them: what each
// gives, which rows it leaves out, and what it refuses and where.

#include "data/column_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace data {
namespace {

using Points = std::vector<std::pair<double, double>>;

// Row i holds i and 2i, without a heading, so the last point of a long file can be checked by its
// number.
std::string Rows(int n, std::string_view separator) {
  std::string rows;
  for (int i = 1; i <= n; ++i) rows += std::to_string(i) + std::string(separator) + std::to_string(2 * i) + "\n";
  return rows;
}

struct ReadCase {
  const char* name;
  std::string text;
  Points points;
  // The heading row exactly as written, quotes included but without its line end; empty if the
  // file has none.
  std::string header = "";
  // Lines of the file counted from 1, with the heading, comments and blank lines included.
  std::vector<int> skipped = {};
  // The column of X, then that of F(X), counted from 1: {4, 2} turns the row 7;1,5;9;2 into the
  // point (2, 1.5). A case that gives this field must also fill the skipped rows before it, if
  // only with {}.
  ColumnChoice columns = {};
};

class ColumnFileReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ColumnFileReads, ThePointsTheHeadingAndTheSkippedRows) {
  const ReadCase& c = GetParam();
  const DataFileContents read = ParseColumnText(c.text, c.columns);
  // The text after << is evaluated only when the assertion fails, and then there is an error to
  // dereference.
  ASSERT_FALSE(read.error) << read.error->line << ": " << read.error->reason;
  EXPECT_EQ(read.header, c.header);
  EXPECT_EQ(read.skippedLines, c.skipped);
  ASSERT_EQ(read.count, static_cast<int>(c.points.size()));
  // Ends the test on a wrong size, since the loop below indexes points by the expected count.
  ASSERT_EQ(read.points.size(), c.points.size());
  for (size_t i = 0; i < c.points.size(); ++i) {
    EXPECT_EQ(read.points[i].index, static_cast<int>(i) + 1);
    EXPECT_EQ(read.points[i].x, c.points[i].first) << "point " << i + 1;
    EXPECT_EQ(read.points[i].f, c.points[i].second) << "point " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ColumnFileReads,
    ::testing::Values(
        // Excel's European dialect: ';' between fields, ',' the decimal sign.
        ReadCase{"SemicolonsWithDecimalCommas", "x;y\n0,5;2,0\n1,5;4,0\n2,5;6,0\n", {{0.5, 2}, {1.5, 4}, {2.5, 6}}, "x;y"},
        ReadCase{"CommasWithDecimalPoints", "x,y\r\n0.5,2.0\r\n-1.5e1,+4\r\n", {{0.5, 2}, {-15, 4}}, "x,y"},
        ReadCase{"TabsWithEitherSign", "t\tv\n0,5\t2.25\n1.5\t4,75\n", {{0.5, 2.25}, {1.5, 4.75}}, "t\tv"},
        ReadCase{"Blanks", "  1   2\n3 4.5e-1\n", {{1, 2}, {3, 0.45}}},
        ReadCase{"BlanksAroundSeparators", "1 , 2\n3 ,4\n", {{1, 2}, {3, 4}}},
        // Quoted fields, as many spreadsheets write every field; a doubled quote is one.
        ReadCase{"QuotedFields", "\"time\",\"value \"\"V\"\"\"\n\"1\",\"3\"\n\"2\" , \"5\"\n", {{1, 3}, {2, 5}},
                 "\"time\",\"value \"\"V\"\"\""},
        ReadCase{"QuotedDecimalCommas", "\"x\";\"y\"\n\"0,5\";\"1,25\"\n", {{0.5, 1.25}}, "\"x\";\"y\""},
        ReadCase{"AQuotedHeadingOverTwoLines", "\"time\n[s]\",v\n1,2\n", {{1, 2}}, "\"time\n[s]\",v"},
        ReadCase{"CommentsBlankLinesAndAByteOrderMark", "\xEF\xBB\xBF# probe 7\n\nT,R\n  # between\n1,2\n\n", {{1, 2}},
                 "T,R"},
        ReadCase{"OldMacLineEnds", "x,y\r1,2\r3,4\r", {{1, 2}, {3, 4}}, "x,y"},
        ReadCase{"ADosEndOfFileMark", "1,2\r\n3,4\r\n\x1A", {{1, 2}, {3, 4}}},
        // Rows with an empty cell, NaN, inf or a spreadsheet error are left out and named.
        ReadCase{"EmptyNanInfAndErrorCellsSkipRows",
                 "x,y\n1,2\n2,\n,3\n3,NaN\n4,-inf\n5,Infinity\n6,#N/A\n7,8\n8\n", {{1, 2}, {7, 8}}, "x,y",
                 {3, 4, 5, 6, 7, 8, 10}},
        ReadCase{"AnEmptyCellInAColumnNotReadSkipsNothing", "a,b,c\n1,,3\n", {{1, 3}}, "a,b,c", {}, {1, 3}},
        // --columns picks X and F(X) from a wider file, in the order asked.
        ReadCase{"ChosenColumns", "id;t;u;v\n7;1,5;9;2\n8;2,5;9;4\n", {{2, 1.5}, {4, 2.5}}, "id;t;u;v", {}, {4, 2}},
        // A first row whose X is empty but whose F(X) is a word is a heading too.
        ReadCase{"AHeadingWithoutAnXName", ",F\n1,2\n", {{1, 2}}, ",F"}),
    [](const auto& info) { return std::string(info.param.name); });

// The heading does not count towards the limit: this file has 513 lines and its 512 points are
// accepted.
TEST(ColumnFile, FiveHundredAndTwelvePointsAreRead) {
  const DataFileContents read = ParseColumnText("X,Y\n" + Rows(512, ","));
  ASSERT_FALSE(read.error);
  ASSERT_EQ(read.count, 512);
  EXPECT_EQ(read.points.back().x, 512.0);
  EXPECT_EQ(read.points.back().f, 1024.0);
}

struct RefusalCase {
  const char* name;
  std::string text;
  // The line at fault, counted from 1, or 0 when the refusal concerns the file as a whole, as with
  // too many rows or no point.
  int line;
  // Compared in full, so a change to the wording of a message has to be made here too.
  std::string reason;
  ColumnChoice columns = {};
};

class ColumnFileRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ColumnFileRefuses, NamingTheLine) {
  const RefusalCase& c = GetParam();
  const DataFileContents read = ParseColumnText(c.text, c.columns);
  // Without an error the two lines below would have nothing to dereference, so the test stops
  // here.
  ASSERT_TRUE(read.error);
  EXPECT_EQ(read.error->line, c.line);
  EXPECT_EQ(read.error->reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ColumnFileRefuses,
    ::testing::Values(
        RefusalCase{"AThousandsSeparatorInACommaFile", "x,y\n1,\"1,000\"\n", 2,
                    "F(X) \"1,000\" holds a thousands separator or another decimal sign (numbers here are written 1234.5)"},
        RefusalCase{"AnUnquotedThousandsSeparatorIsAFieldTooMany", "x,y\n1,1,000\n", 2, "3 fields, more than the heading's 2"},
        RefusalCase{"APointInASemicolonFile", "x;y\n1;1.000,5\n", 2,
                    "F(X) \"1.000,5\" holds a thousands separator or another decimal sign (numbers here are written 1234,5)"},
        RefusalCase{"BothSignsInATabFile", "1\t1,000.5\n", 1,
                    "F(X) \"1,000.5\" holds a thousands separator or another decimal sign (numbers here are written 1234.5 "
                    "or 1234,5)"},
        RefusalCase{"SeparatorsMixedOnALine", "x,y\n1,2\n3;4\n", 3, "separators mixed: ';' in a file separated by ','"},
        RefusalCase{"ATabInASemicolonFile", "1;2\n3;4\t5\n", 2, "separators mixed: a tab in a file separated by ';'"},
        RefusalCase{"ACommaInABlankFile", "1 2\n3 4,5\n", 2, "separators mixed: ',' in a file separated by blanks"},
        RefusalCase{"MoreFieldsThanTheFirstRow", "1,2\n3,4,5\n", 2, "3 fields, more than the first row's 2"},
        RefusalCase{"AWordWhereANumberStands", "T,R\n1,2\nx,3\n", 3, "X \"x\" is not a number"},
        RefusalCase{"OnlyOneHeading", "T,R\nU,V\n", 2, "X \"U\" is not a number"},
        RefusalCase{"BeyondTheDoubles", "1,1E999\n", 1, "F(X) \"1E999\" is not a number"},
        RefusalCase{"AHexadecimalNumber", "1,0x10\n", 1, "F(X) \"0x10\" is not a number"},
        RefusalCase{"TooManyRows", Rows(600, ";"), 0, "600 rows; at most 512 points"},
        RefusalCase{"AHeadingAndNoPoint", "# nothing yet\nT,R\n", 0, "the file holds no point"},
        RefusalCase{"NothingAtAll", "", 0, "the file holds no point"},
        RefusalCase{"AQuoteNeverClosed", "x,y\n1,\"2\n3,4\n", 2, "a quote opened here is never closed"},
        RefusalCase{"TextAfterAClosingQuote", "\"1\"2,3\n", 1, "field 1 has text after its closing quote"},
        RefusalCase{"AColumnBeyondTheHeading", "a,b\n1,2\n", 1, "the heading has 2 columns, not 3", {1, 3}},
        // Bytes no text holds: the message names the first, in printable form.
        RefusalCase{"ABinaryFile", std::string("x,y\n1,2\n\x7F" "ELF\x02\x01\x01\0\0\0", 17), 3,
                    "not a text file: it holds the byte 0x7F"},
        RefusalCase{"ANulByte", std::string("1,2\n3,\0" "4\n", 9), 2, "not a text file: it holds the byte 0x00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColumnFile, SkippedRowsAreCountedAndNamedAsFarAsTheyFit) {
  EXPECT_EQ(SkippedRowsText({}), "");
  EXPECT_EQ(SkippedRowsText({4}), "1 row skipped (an empty cell, NaN or inf): line 4");
  const std::vector<int> lines = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};
  EXPECT_EQ(SkippedRowsText(lines, 79), "12 rows skipped (an empty cell, NaN or inf): lines 100, 200, 300 and 9 more");
  EXPECT_EQ(SkippedRowsText({7, 9}, 79), "2 rows skipped (an empty cell, NaN or inf): lines 7, 9");
  EXPECT_LE(SkippedRowsText(lines, 79).size(), 79u);
  // Five-digit line numbers and a rest of three digits take more room, and the width must hold for
  // them as well.
  EXPECT_LE(SkippedRowsText(std::vector<int>(500, 65000), 79).size(), 79u);
}

}  // namespace
}  // namespace data
