// A user's sessions with data files and the printed listing: save and load back, a file
// saved after a fit, append, the overwrite question, refused files, and the bytes that
// reach the printer's spool file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/batch_runs.h"
#include "app/screens.h"
#include "format/number_format.h"
#include "app/fit_report.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

// The start table of a command line that names only the file.
app::StartTable ReadStart(const std::string& file) {
  app::CommandLine commandLine;
  commandLine.file = file;
  return app::ReadStartTable(commandLine);
}

using ::testing::HasSubstr;
using ::testing::Not;

const std::vector<std::pair<double, double>> kThree = {{1.0, 2.5}, {2.0, 4.75}, {3.5, -1.0 / 3.0}};
const char kFitOrderOne[] = "CL1\rn";  // Calculate, LsqCurveFit, order 1, no table

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// What the fit report writes for the program's current data and fit.
std::string FitPointLines(const app::Session& session) {
  std::vector<std::string> lines;
  for (int i = 1; i <= session.Data().count; ++i) lines.push_back(app::FitPointLine(session.Data(), session.Fit(), i));
  return Lines(lines);
}

const char kHeader[] = "  I          X               F(X)             F(X) CALC    ERROR (%)\r\n";

TEST(DataFiles, SaveWithoutFitAndLoadBack) {
  Scenario s;
  s.Type(EnterPairs(kThree) + "Spoints\r" + "\rFpoints\rn");
  s.Run();
  EXPECT_EQ(s.File("points.dat"),
            std::string("  3 = Total number of data points\r\n") + kHeader +
                "  1  1.00000000E+0000  2.50000000E+0000\r\n"
                "  2  2.00000000E+0000  4.75000000E+0000\r\n"
                "  3  3.50000000E+0000 -3.33333333E-0001\r\n");
  const data::DataSet& data = s.session.Data();
  EXPECT_TRUE(data.present);
  ASSERT_EQ(data.count, 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(format::Sci17(data.x[i]), format::Sci17(kThree[i - 1].first));
    EXPECT_EQ(format::Sci17(data.f[i]), format::Sci17(kThree[i - 1].second));
  }
  EXPECT_DOUBLE_EQ(data.f[3], -0.333333333);
  EXPECT_THAT(s.Screen(), HasSubstr("Reading data from : points.dat"));
}

TEST(DataFiles, FileSavedAfterAFitHoldsTheReportAndLoadsAsPlainData) {
  Scenario s;
  s.Type(EnterPairs(kThree) + kFitOrderOne + "Sfitted\r");
  s.Run();
  ASSERT_TRUE(s.session.Overlay().fitValid);
  const std::string expected =
      std::string("  3 = Total number of data points\r\n") + kHeader + FitPointLines(s.session) + "\r\n" +
      Lines(app::FitCoefficientLines(s.session.Fit(), app::CoefficientNaming::kWithoutEquals));
  EXPECT_EQ(s.File("fitted.dat"), expected);
  EXPECT_THAT(s.File("fitted.dat"), HasSubstr("\r\n A1-1.31140350877193E+0000  1.54213295586176E+0000\r\n"));

  Scenario again;
  WriteFileBytes(again.directory.Path() / "FITTED.DAT", expected);
  again.Type("\rFfitted.dat\ry");
  again.Run();
  EXPECT_EQ(again.session.Data().count, 3);
  EXPECT_TRUE(again.session.Data().present);
  EXPECT_FALSE(again.session.Overlay().fitValid);
  EXPECT_EQ(again.session.Data().x[3], 3.5);
  EXPECT_THAT(again.Screen(), HasSubstr("  3   3.50000000E+0000  -3.33333333E-0001"));
}

TEST(DataFiles, AppendWritesASecondBlockAndALoadReadsTheFirst) {
  Scenario s;
  s.Type(EnterPairs(kThree) + "Sruns\r" + EnterPairs({{7, 8}, {9, 10}}).substr(1) + "Sruns.dat\rA" + "\rFruns\rn");
  s.Run();
  const std::string file = s.File("runs.dat");
  EXPECT_EQ(file.find("  3 = Total number of data points"), 0u);
  EXPECT_NE(file.find("  2 = Total number of data points"), std::string::npos);
  EXPECT_THAT(file, HasSubstr("  2  9.00000000E+0000  1.00000000E+0001\r\n"));
  EXPECT_EQ(s.session.Data().count, 3);
  EXPECT_EQ(s.session.Data().x[1], 1.0);
}

TEST(DataFiles, EnterAtTheOverwriteQuestionLeavesTheFileAsItWas) {
  Scenario s;
  const std::string original = "  1 = Total number of data points\r\nmine\r\n  1 5 6\r\n";
  WriteFileBytes(s.directory.Path() / "KEEP.DAT", original);
  s.Type(EnterPairs(kThree) + "Skeep.dat\r\r");
  s.Run();
  EXPECT_EQ(s.File("KEEP.DAT"), original);
  EXPECT_THAT(s.Screen(), HasSubstr("File = keep.dat already exists: OverWrite, Append, C/R?"));
  EXPECT_THAT(s.Screen(), HasSubstr("HIT RETURN FOR COMMAND MENU"));
}

// Unsaved work survives a FileInput that goes wrong: a refused file, a file that is not
// there and Esc at the name prompt keep the table and its fit.
TEST(DataFiles, ARefusedFileOrEscKeepsTheTableAndItsFit) {
  Scenario s;
  WriteFileBytes(s.directory.Path() / "BAD.DAT", "600 = Total number of data points\r\n");
  s.Type(EnterPairs(kThree) + kFitOrderOne + "Fbad\rn" + "Fmissing\r\x1b" + "F\x1b" + "S");
  s.Run();
  EXPECT_TRUE(s.session.Data().present);
  EXPECT_EQ(s.session.Data().count, 3);
  EXPECT_EQ(s.session.Data().x[2], 2.0);
  EXPECT_TRUE(s.session.Overlay().fitValid);
  EXPECT_THAT(s.Transcript(), HasSubstr("ERROR: bad.dat line 1: the number of points 600 is outside 0..512"));
  EXPECT_THAT(s.Row(1), HasSubstr("Enter filename (d:xxxxxxxx.xxx)"));  // Save takes the table
}

// A data file named on the command line: the first command already has its table.
TEST(DataFiles, ATableGivenAtStartIsThereForTheFirstCommand) {
  Scenario s;
  WriteFileBytes(s.directory.Path() / "cubic.dat", ReadFileBytes(QUORVEL_SOURCE_DIR "/share/samples/cubic.dat"));
  s.options.table = ReadStart("cubic").table;
  ASSERT_TRUE(s.options.table);
  s.Type("\rCL3\rn");
  s.Run();
  EXPECT_EQ(s.session.Data().count, 15);
  EXPECT_TRUE(s.session.Overlay().fitValid);
  EXPECT_THAT(s.Screen(), HasSubstr("Correlation coefficient is 0.99991"));

  struct Case {
    const char* bytes;  // of bad.csv; nullptr: no such file
    const char* error;
  };
  const Case cases[] = {
      {nullptr, "cannot open bad.csv: No such file or directory"},
      {"T,R\n1,2\nx,3\n", "bad.csv: line 3: X \"x\" is not a number"},
  };
  for (const Case& c : cases) {
    if (c.bytes) WriteFileBytes(s.directory.Path() / "bad.csv", c.bytes);
    const app::StartTable start = ReadStart("bad.csv");
    EXPECT_FALSE(start.table);
    EXPECT_EQ(start.error, c.error);
  }
  WriteFileBytes(s.directory.Path() / "gap.dat", "4\r\nh\r\n1 1 1\r\n4 4 4\r\n");
  const app::StartTable gap = ReadStart("gap");
  ASSERT_TRUE(gap.table);
  EXPECT_EQ(gap.table->count, 4);
  EXPECT_EQ(gap.caution, "gap.dat: CAUTION: 2 points are not given; they are (0, 0)");
}

// A column file from an instrument: its comment and its heading are passed over.
TEST(DataFiles, AColumnFileReplacesTheTableAndClearsTheFit) {
  Scenario s;
  WriteFileBytes(s.directory.Path() / "scan.csv", "# scan 3\nwavelength,absorbance\n400,0.25\n410,0.5\n420,0.75\n");
  s.Type(EnterPairs(kThree) + kFitOrderOne + "Fscan.csv\rn" + "Sscan\r");
  s.Run();
  EXPECT_EQ(s.session.Data().count, 3);
  EXPECT_EQ(s.session.Data().x[3], 420.0);
  EXPECT_FALSE(s.session.Overlay().fitValid);
  EXPECT_THAT(s.File("scan.dat"), HasSubstr("  3 = Total number of data points\r\n"));
  EXPECT_THAT(s.File("scan.dat"), HasSubstr("  3  4.20000000E+0002  7.50000000E-0001\r\n"));
}

// As the manual tells it: the sample that "make run" copies, read by its name in capitals.
TEST(DataFiles, TheLinearSampleLoadsByItsNameInCapitals) {
  Scenario s;
  WriteFileBytes(s.directory.Path() / "linear.dat", ReadFileBytes(QUORVEL_SOURCE_DIR "/share/samples/linear.dat"));
  s.Type("\rFLINEAR\rn");
  s.Run();
  EXPECT_TRUE(s.session.Data().present);
  EXPECT_EQ(s.session.Data().count, 12);
  EXPECT_THAT(s.Screen(), HasSubstr("Reading data from : LINEAR.dat"));
}

TEST(ListingPrint, SpoolFileWithoutAFitHasNoFormFeed) {
  Scenario s;
  EXPECT_FALSE(s.HasFile("LPT1.PRN"));
  s.Type(EnterPairs(kThree) + "P");
  s.Run();
  EXPECT_EQ(s.File("LPT1.PRN"), std::string("\r\n\r\n") + kHeader +
                                    "  1  1.00000000E+0000  2.50000000E+0000\r\n"
                                    "  2  2.00000000E+0000  4.75000000E+0000\r\n"
                                    "  3  3.50000000E+0000 -3.33333333E-0001\r\n");
  EXPECT_EQ(s.Row(1), app::kMenuBar);
}

TEST(ListingPrint, SpoolFileWithAFitEndsWithTheCoefficientsAndAFormFeed) {
  Scenario s;
  s.Type(EnterPairs(kThree) + kFitOrderOne + "P");
  s.Run();
  ASSERT_TRUE(s.session.Overlay().fitValid);
  EXPECT_EQ(s.File("LPT1.PRN"),
            std::string("\r\n\r\n") + kHeader + FitPointLines(s.session) + "\r\n" +
                Lines(app::FitCoefficientLines(s.session.Fit(), app::CoefficientNaming::kWithEquals)) + "\f\r\n");
  EXPECT_THAT(s.File("LPT1.PRN"), HasSubstr("\r\n A1 = "));
}

TEST(ListingPrint, NothingPrintedLeavesNoSpoolFile) {
  Scenario s;
  s.Type(EnterPairs(kThree) + "Q");
  EXPECT_TRUE(s.Run());
  EXPECT_FALSE(s.HasFile("LPT1.PRN"));
}

}  // namespace
}  // namespace scenario
