#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

using ::testing::HasSubstr;

ParsedCommandLine Parse(std::vector<std::string_view> words) { return ParseCommandLine(words); }

TEST(CommandLineTest, RightLines) {
  struct Expected {
    RunMode mode;
    std::string file, pngDir, pngOut;
    int order, scale;
  };
  struct Case {
    std::vector<std::string_view> words;
    Expected expected;
  };
  const Case cases[] = {
      {{}, {RunMode::kInteractive, "", "", "", 0, 1}},
      {{"data.dat"}, {RunMode::kInteractive, "data.dat", "", "", 0, 1}},
      {{"--png-dir", "figs", "data"}, {RunMode::kInteractive, "data", "figs", "", 0, 1}},
      {{"data", "--png-dir=figs"}, {RunMode::kInteractive, "data", "figs", "", 0, 1}},
      {{"--png", "fig.png", "cubic.dat"}, {RunMode::kPng, "cubic.dat", "", "fig.png", 0, 1}},
      {{"--png", "fig.png", "--order", "3", "--scale", "3", "cubic.dat"},
       {RunMode::kPng, "cubic.dat", "", "fig.png", 3, 3}},
      {{"cubic.dat", "--scale=8", "--order=11", "--png=fig.png"},
       {RunMode::kPng, "cubic.dat", "", "fig.png", 11, 8}},
      {{"--report", "--order", "1", "x.csv"}, {RunMode::kReport, "x.csv", "", "", 1, 1}},
      // After "--" every word is a file, also one that begins with "-".
      {{"--", "-data.dat"}, {RunMode::kInteractive, "-data.dat", "", "", 0, 1}},
      {{"--report", "--order", "1", "-"}, {RunMode::kReport, "-", "", "", 1, 1}},
      {{"--help"}, {RunMode::kHelp, "", "", "", 0, 1}},
      {{"-h"}, {RunMode::kHelp, "", "", "", 0, 1}},
      {{"--version"}, {RunMode::kVersion, "", "", "", 0, 1}},
      // --help and --version win over whatever else the line holds.
      {{"--png", "fig.png", "--help"}, {RunMode::kHelp, "", "", "", 0, 1}},
      {{"a", "b", "--version"}, {RunMode::kVersion, "", "", "", 0, 1}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (std::string_view word : c.words) line += std::string(word) + " ";
    SCOPED_TRACE(line);
    const ParsedCommandLine parsed = Parse(c.words);
    ASSERT_EQ(parsed.error, "");
    const CommandLine& got = parsed.commandLine;
    EXPECT_EQ(got.mode, c.expected.mode);
    EXPECT_EQ(got.file, c.expected.file);
    EXPECT_EQ(got.pngDir, c.expected.pngDir);
    EXPECT_EQ(got.pngOut, c.expected.pngOut);
    EXPECT_EQ(got.order, c.expected.order);
    EXPECT_EQ(got.scale, c.expected.scale);
  }
}

TEST(CommandLineTest, ColumnsPickXAndFOfXFromOne) {
  const std::vector<std::string_view> words = {"--report", "--order", "2", "--columns", "3,1", "wide.csv"};
  const ParsedCommandLine parsed = Parse(words);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.commandLine.xColumn, 3);
  EXPECT_EQ(parsed.commandLine.fColumn, 1);
  EXPECT_TRUE(parsed.commandLine.columnsGiven);
  const std::vector<std::string_view> plain = {"wide.csv"};
  EXPECT_FALSE(Parse(plain).commandLine.columnsGiven);
}

// A command line refused with one line that starts as Linux tools start theirs and says `says`.
struct RefusalCase {
  std::vector<std::string_view> words;
  const char* says;
};

ParsedCommandLine ExpectRefusedInOneLine(const RefusalCase& c) {
  std::string line;
  for (std::string_view word : c.words) line += std::string(word) + " ";
  SCOPED_TRACE(line);
  ParsedCommandLine parsed = Parse(c.words);
  EXPECT_THAT(parsed.error, HasSubstr(c.says));
  EXPECT_TRUE(parsed.error.starts_with("quorvel: "));
  EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  return parsed;
}

TEST(CommandLineTest, WrongLinesSayWhatIsWrongInOneLine) {
  const RefusalCase cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x", "data"}, "unknown option -x"},
      {{"a.dat", "b.dat"}, "one data file at most, not a.dat and b.dat"},
      {{"--png"}, "--png needs a value"},
      {{"--png=", "a"}, "--png needs a value"},
      {{"--png-dir"}, "--png-dir needs a value"},
      {{"--png", "f.png"}, "--png needs a data file"},
      {{"--report", "--order", "2"}, "--report needs a data file"},
      {{"--report", "a"}, "--report needs --order"},
      {{"--report=yes", "--order", "2", "a"}, "--report takes no value"},
      {{"--help=me"}, "--help takes no value"},
      {{"--png", "f.png", "--report", "--order", "1", "a"}, "--png and --report cannot be given together"},
      {{"--png", "f.png", "--png-dir", "d", "a"}, "--png-dir belongs to the program on the terminal"},
      {{"--order", "2", "a"}, "--order belongs to --png, --figure or --report"},
      {{"--scale", "2", "a"}, "--scale belongs to --png"},
      {{"--report", "--order", "2", "--scale", "2", "a"}, "--scale belongs to --png"},
      {{"--png", "f", "--order", "0", "a"}, "--order wants a whole number from 1 to 11, not \"0\""},
      {{"--png", "f", "--order", "12", "a"}, "--order wants a whole number from 1 to 11, not \"12\""},
      {{"--png", "f", "--order", "3x", "a"}, "not \"3x\""},
      {{"--png", "f", "--order", "", "a"}, "not \"\""},
      {{"--png", "f", "--scale", "9", "a"}, "--scale wants a whole number from 1 to 8, not \"9\""},
      {{"--png", "f", "--scale", "-1", "a"}, "not \"-1\""},
      {{"--png", "f", "--scale", "99999999999", "a"}, "not \"99999999999\""},
      {{"--png", "f", "a", "--order"}, "--order needs a value"},
      {{"-"}, "- (standard input) is read by --png, --figure or --report"},
      {{"--columns", "2"}, "--columns wants the columns of X and F(X) as I,J (from 1 to 1000), not \"2\""},
      {{"--columns=0,1", "a"}, "not \"0,1\""},
      {{"--columns", "1,2,3", "a"}, "not \"1,2,3\""},
      {{"--columns", "1;2", "a"}, "not \"1;2\""},
      {{"--columns", "1,2"}, "--columns needs a data file"},
  };
  for (const RefusalCase& c : cases) {
    const ParsedCommandLine parsed = ExpectRefusedInOneLine(c);
    EXPECT_THAT(parsed.error, HasSubstr("quorvel --help"));
  }
}

TEST(CommandLineTest, FigureOptions) {
  const ParsedCommandLine figure = Parse({"--figure", "Fit.SVG", "--order", "3", "--size", "12x9cm", "--theme",
                                          "screen", "--no-key", "--x-range", "2000:", "--y-range=-1.5:2.5e3",
                                          "--log-x", "cubic.dat"});
  ASSERT_EQ(figure.error, "");
  const CommandLine& line = figure.commandLine;
  EXPECT_EQ(line.mode, RunMode::kFigure);
  EXPECT_EQ(line.figureOut, "Fit.SVG");
  EXPECT_EQ(line.order, 3);
  EXPECT_NEAR(line.look.size.widthPt, 12 / 2.54 * 72, 1e-9);
  EXPECT_EQ(line.look.theme, figure::Theme::kScreen);
  EXPECT_FALSE(line.look.key);
  EXPECT_EQ(line.ranges.x, (plot::AxisRange{2000.0, std::nullopt}));
  EXPECT_EQ(line.ranges.y, (plot::AxisRange{-1.5, 2500.0}));
  EXPECT_TRUE(line.logX);
  EXPECT_FALSE(line.logY);

  const ParsedCommandLine png = Parse({"--png", "a.png", "--y-range", ":10", "--log-y", "a"});
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.commandLine.ranges.y, (plot::AxisRange{std::nullopt, 10.0}));
  EXPECT_TRUE(png.commandLine.logY);

  const ParsedCommandLine session = Parse({"--figure-dir", "figs", "--figure-format", "PNG", "--size", "800x600px"});
  ASSERT_EQ(session.error, "");
  EXPECT_EQ(session.commandLine.mode, RunMode::kInteractive);
  EXPECT_EQ(session.commandLine.figureDir, "figs");
  EXPECT_EQ(session.commandLine.figureFormat, figure::Format::kPng);
  EXPECT_EQ(Parse({"--figure-dir", "figs"}).commandLine.figureFormat, figure::Format::kPdf);
}

TEST(CommandLineTest, WrongFigureLinesSayWhatIsWrong) {
  const RefusalCase cases[] = {
      {{"--figure", "fig.jpg", "a"}, "--figure wants a name ending in .pdf, .svg or .png, not \"fig.jpg\""},
      {{"--figure", "fig", "a"}, "ending in .pdf, .svg or .png"},
      {{"--figure", "f.pdf"}, "--figure needs a data file"},
      {{"--figure", "f.pdf", "--png", "f.png", "a"}, "--figure and --png cannot be given together"},
      {{"--figure", "f.pdf", "--report", "--order", "1", "a"}, "--figure and --report cannot be given together"},
      {{"--figure", "f.pdf", "--figure-dir", "d", "a"}, "--figure-dir belongs to the program on the terminal"},
      {{"--figure", "f.pdf", "--png-dir", "d", "a"}, "--png-dir belongs to the program on the terminal"},
      {{"--figure", "f.pdf", "--scale", "2", "a"}, "--scale belongs to --png"},
      {{"--figure", "f.pdf", "--size", "5x3", "a"}, "--size \"5x3\" has no unit"},
      {{"--figure", "f.pdf", "--size", "0x3in", "a"}, "larger than 0"},
      {{"--figure", "f.pdf", "--size", "30000x100px", "a"}, "larger than 20000 pixels"},
      {{"--figure", "f.pdf", "--theme", "dark", "a"}, "--theme wants paper or screen, not \"dark\""},
      {{"--figure", "f.pdf", "--no-key=yes", "a"}, "--no-key takes no value"},
      {{"--figure", "f.pdf", "--x-range", "5:1", "a"}, "--x-range wants LOW:HIGH with LOW below HIGH"},
      {{"--figure", "f.pdf", "--x-range", "3:3", "a"}, "--x-range wants LOW:HIGH"},
      {{"--figure", "f.pdf", "--y-range", "1..5", "a"}, "--y-range wants LOW:HIGH"},
      {{"--figure", "f.pdf", "--y-range", "a:b", "a"}, "not \"a:b\""},
      {{"--figure", "f.pdf", "--y-range", ":", "a"}, "not \":\""},
      {{"--figure", "f.pdf", "--x-range", "1:inf", "a"}, "--x-range wants LOW:HIGH"},
      {{"--figure", "f.pdf", "--log-x=1", "a"}, "--log-x takes no value"},
      {{"--size", "5x3in", "a"}, "--theme, --size and --no-key belong to --figure or --figure-dir"},
      {{"--png", "f.png", "--no-key", "a"}, "belong to --figure or --figure-dir"},
      {{"--x-range", "1:2", "a"}, "--x-range, --y-range, --log-x and --log-y belong to --png or --figure"},
      {{"--report", "--order", "1", "--log-y", "a"}, "belong to --png or --figure"},
      {{"--figure-format", "svg", "a"}, "--figure-format belongs to --figure-dir"},
      {{"--figure-dir", "d", "--figure-format", "eps"}, "--figure-format wants pdf, svg or png, not \"eps\""},
      {{"--png", "f.png", "--figure-dir", "d", "a"}, "--figure-dir belongs to the program on the terminal"},
  };
  for (const RefusalCase& c : cases) ExpectRefusedInOneLine(c);
}

TEST(CommandLineTest, UsageNamesEveryOptionAndVersionTheProjectVersion) {
  const std::string usage = UsageText();
  for (const char* option : {"--png-dir DIR", "--png OUT.png", "--order N", "--scale K", "--report", "--help",
                             "--version", "FILE", "--figure OUT", "--figure-dir DIR", "--figure-format F",
                             "--size WxH", "--theme T", "--no-key", "--x-range A:B", "--y-range A:B", "--log-x",
                             "--log-y"}) {
    EXPECT_THAT(usage, HasSubstr(option));
  }
  for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
  }
  EXPECT_EQ(VersionText(), std::string("Quorvel ") + QUORVEL_VERSION + "\n");
  EXPECT_EQ(std::string(QUORVEL_VERSION), "2.51");
}

}  // namespace
}  // namespace app
