// The runs without a terminal against the program on the screen: the same plot, pixel for
// pixel, and the same fit report, digit for digit.

#include "app/batch_runs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/plot_archive.h"
#include "config/configuration_file.h"
#include "platform/raster/png_snapshot.h"
#include "scenario/scenario_harness.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kCubic = QUORVEL_SOURCE_DIR "/share/samples/cubic.dat";

// Start, FileInput of the cubic sample, a fit of order 3 without the table.
const char kLoadAndFit[] = "\rFcubic\rnCL3\rn";

// A batch run's line: its mode, data file, picture and order, the rest as the parser leaves it.
CommandLine BatchLine(RunMode mode, std::string file, std::string pngOut, int order, int scale = 1) {
  CommandLine line;
  line.mode = mode;
  line.file = std::move(file);
  line.pngOut = std::move(pngOut);
  line.order = order;
  line.scale = scale;
  return line;
}

CommandLine PngLine(std::string out, int order, int scale = 1) {
  return BatchLine(RunMode::kPng, "cubic.dat", std::move(out), order, scale);
}

platform::Framebuffer ReadPicture(const fs::path& path) {
  std::string error;
  const auto picture = platform::ReadPngSnapshot(path.string(), error);
  EXPECT_TRUE(picture) << error;
  return picture.value_or(platform::Framebuffer(1, 1));
}

bool SamePixels(const platform::Framebuffer& a, const platform::Framebuffer& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

int PixelsOf(const platform::Framebuffer& picture, uint8_t colour) {
  int n = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) n += picture.Pixel(x, y) == colour;
  return n;
}

// The plot that G and Go draw on the screen, with the scales as they are.
struct ScreenPlot {
  scenario::Scenario run;
  explicit ScreenPlot(const std::string& keys) {
    scenario::WriteFileBytes("cubic.dat", scenario::ReadFileBytes(kCubic));
    run.Type(keys + "G\r\r");
    run.Run();  // ends waiting for the key that dismisses the plot
  }
};

TEST(WritePlotPictureTest, IsThePlotOfTheScreenPixelForPixel) {
  for (const bool fitted : {false, true}) {
    SCOPED_TRACE(fitted ? "fitted" : "points only");
    ScreenPlot screen(fitted ? kLoadAndFit : "\rFcubic\rn");
    ASSERT_EQ(screen.run.session.Overlay().fitValid, fitted);
    const BatchOutcome outcome = WritePlotPicture(PngLine("fig.png", fitted ? 3 : 0));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    const platform::Framebuffer picture = ReadPicture("fig.png");
    EXPECT_EQ(picture.Width(), 640);
    EXPECT_EQ(picture.Height(), 480);
    EXPECT_TRUE(SamePixels(picture, screen.run.program.framebuffer));
    const int fitColour = screen.run.program.settings.plot.colorFit;
    EXPECT_EQ(PixelsOf(picture, static_cast<uint8_t>(fitColour)) > 100, fitted);
  }
}

TEST(WritePlotPictureTest, ScaleRepeatsEveryPixel) {
  scenario::TemporaryDirectory directory;
  scenario::WriteFileBytes("cubic.dat", scenario::ReadFileBytes(kCubic));
  ASSERT_EQ(WritePlotPicture(PngLine("one.png", 3)).exitStatus, 0);
  ASSERT_EQ(WritePlotPicture(PngLine("three.png", 3, 3)).exitStatus, 0);
  const platform::Framebuffer one = ReadPicture("one.png");
  const platform::Framebuffer three = ReadPicture("three.png");
  ASSERT_EQ(three.Width(), 1920);
  ASSERT_EQ(three.Height(), 1440);
  bool same = true;
  for (int y = 0; y < three.Height() && same; ++y)
    for (int x = 0; x < three.Width() && same; ++x) same = three.Pixel(x, y) == one.Pixel(x / 3, y / 3);
  EXPECT_TRUE(same);
}

// The settings come from Quorvel.CFG, which is read and never written.
TEST(WritePlotPictureTest, TakesTheConfigurationAndNeverWritesIt) {
  scenario::TemporaryDirectory directory;
  scenario::WriteFileBytes("cubic.dat", scenario::ReadFileBytes(kCubic));
  ASSERT_EQ(WritePlotPicture(PngLine("fig.png", 3)).exitStatus, 0);
  EXPECT_FALSE(fs::exists(config::kConfigurationFileName));

  config::Settings settings;
  settings.plot.colorFit = 13;
  const std::string file = config::FormatConfiguration(settings);
  scenario::WriteFileBytes(config::kConfigurationFileName, file);
  fs::last_write_time(config::kConfigurationFileName, fs::file_time_type{});
  ASSERT_EQ(WritePlotPicture(PngLine("fig.png", 3)).exitStatus, 0);
  EXPECT_GT(PixelsOf(ReadPicture("fig.png"), 13), 100);
  EXPECT_EQ(scenario::ReadFileBytes(config::kConfigurationFileName), file);
  EXPECT_EQ(fs::last_write_time(config::kConfigurationFileName), fs::file_time_type{});

  scenario::WriteFileBytes(config::kConfigurationFileName, "five\r\ncomment\r\nlines\r\n.\r\n.\r\nColorBackground:= x\r\n");
  const BatchOutcome bad = WritePlotPicture(PngLine("bad.png", 3));
  EXPECT_EQ(bad.exitStatus, 1);
  EXPECT_THAT(bad.errors, HasSubstr("Quorvel.CFG"));
  EXPECT_FALSE(fs::exists("bad.png"));
}

TEST(BatchRunsTest, FailuresAreOneLineAndWriteNothing) {
  scenario::TemporaryDirectory directory;
  scenario::WriteFileBytes("two.dat", "2\r\nh\r\n1 1 1\r\n2 2 2\r\n");
  scenario::WriteFileBytes("bad.csv", "1,2\r\n3,x\r\n");
  scenario::WriteFileBytes("empty.csv", "x;y\r\n");
  scenario::WriteFileBytes("long.csv", "x,y\n" + std::string(600, '\n') + [] {
    std::string rows;
    for (int i = 0; i < 600; ++i) rows += std::to_string(i) + ",1\n";
    return rows;
  }());
  scenario::WriteFileBytes("escape.dat", "2\r\nh\r\n1 \x1b[2J\rA 1\r\n");
  scenario::WriteFileBytes("huge.dat", "2\r\nh\r\n1 1.7E308 1\r\n2 -1.7E308 1\r\n");
  fs::create_directory("dir.png");
  struct Case {
    CommandLine line;
    const char* says;
  };
  const Case cases[] = {
      {BatchLine(RunMode::kPng, "missing", "out.png", 0), "cannot open missing.dat: No such file or directory"},
      {BatchLine(RunMode::kPng, "bad.csv", "out.png", 0), "bad.csv: line 2: F(X) \"x\" is not a number"},
      {BatchLine(RunMode::kReport, "empty.csv", "", 1), "empty.csv: the file holds no point"},
      {BatchLine(RunMode::kReport, "long.csv", "", 1), "long.csv: 600 rows; at most 512 points"},
      // The file's bytes never reach the terminal as control characters.
      {BatchLine(RunMode::kReport, "escape.dat", "", 1), "escape.dat: line 3: X \"?[2J?A\" is not a number"},
      {BatchLine(RunMode::kPng, "two", "out.png", 2), "two.dat: a fit of order 2 needs 3 points or more; the file has 2"},
      {BatchLine(RunMode::kReport, "two.dat", "", 5), "a fit of order 5 needs 6 points or more"},
      {BatchLine(RunMode::kPng, "huge.dat", "out.png", 0), "huge.dat: ERROR: The X variable is too large to plot"},
      {BatchLine(RunMode::kPng, "two.dat", "dir.png", 0), "cannot write dir.png: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const BatchOutcome outcome =
        c.line.mode == RunMode::kPng ? WritePlotPicture(c.line) : WriteFitReport(c.line);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_THAT(outcome.errors, HasSubstr(c.says));
    EXPECT_TRUE(outcome.errors.starts_with("quorvel: "));
    EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1);
    EXPECT_EQ(outcome.output, "");
    EXPECT_FALSE(fs::exists("out.png"));
  }
}

TEST(WriteFitReportTest, HasTheScreensNumbersDigitForDigit) {
  scenario::Scenario screen;
  scenario::WriteFileBytes("cubic.dat", scenario::ReadFileBytes(kCubic));
  screen.Type("\rFcubic\rnCL3\ry\r");  // the table too, with its pause
  screen.Run();
  const BatchOutcome outcome = WriteFitReport(BatchLine(RunMode::kReport, "cubic.dat", "", 3));
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.errors;
  const std::string report = outcome.output;
  EXPECT_TRUE(report.starts_with("       Coefficient              Errors\n"
                                 " A0 =  4.04326024563672E+0000  6.38520877223600E-0002 Constant term\n"));
  EXPECT_THAT(report, HasSubstr("\n\n  I          X               F(X)             F(X) CALC    ERROR (%)\n"
                                "  1 -3.00000000E+0000 -3.02940000E+0001 -3.04549239E+0001     0.53\n"));
  // Every line the screen showed of the fit is a line of the report.
  const std::string shown = screen.Transcript();
  int compared = 0;
  for (size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = report.substr(start, end - start);
    if (line.empty()) continue;
    EXPECT_THAT(shown, HasSubstr(line));
    ++compared;
  }
  EXPECT_EQ(compared, 9 + 1 + 15);  // the coefficient block, the heading, the points
}

TEST(PlotArchiveTest, EveryFinishedPlotGetsTheNextFreeNumber) {
  ScreenPlot first("\rFcubic\rn");
  scenario::WriteFileBytes("quorvel-002.png", "someone else's");
  PlotArchive archive(".");
  archive.Keep(first.run.program.framebuffer);
  archive.Keep(first.run.program.framebuffer);
  EXPECT_TRUE(archive.Failures().empty());
  EXPECT_TRUE(SamePixels(ReadPicture("quorvel-001.png"), first.run.program.framebuffer));
  EXPECT_EQ(scenario::ReadFileBytes("quorvel-002.png"), "someone else's");
  EXPECT_TRUE(fs::exists("quorvel-003.png"));

  PlotArchive nowhere("no-such-directory");
  EXPECT_EQ(nowhere.Keep(first.run.program.framebuffer),
            "plot 1 not written: cannot create no-such-directory/quorvel-001.png: No such file or directory");
  EXPECT_EQ(nowhere.Keep(first.run.program.framebuffer),
            "plot 2 not written: cannot create no-such-directory/quorvel-001.png: No such file or directory");
  EXPECT_EQ(nowhere.Failures().size(), 2u);
}

// The graph display hands the archive its finished plots, and only those.
TEST(PlotArchiveTest, TheGraphDisplayKeepsEachFinishedPlot) {
  scenario::Scenario s;
  scenario::WriteFileBytes("cubic.dat", scenario::ReadFileBytes(kCubic));
  PlotArchive archive(".");
  s.program.keepFinishedPlot = [&archive](const platform::Framebuffer& plot) { return archive.Keep(plot); };
  // A plot, the key that dismisses it (G) opening the next one.
  s.Type("\rFcubic\rnG\r\rG\r\r");
  s.Run();
  EXPECT_TRUE(fs::exists("quorvel-001.png"));
  EXPECT_TRUE(fs::exists("quorvel-002.png"));
  EXPECT_FALSE(fs::exists("quorvel-003.png"));

  // Limits out of range: the error, and no plot to keep.
  scenario::Scenario refused;
  PlotArchive other("refused");
  fs::create_directory("refused");
  refused.program.keepFinishedPlot = [&other](const platform::Framebuffer& plot) { return other.Keep(plot); };
  refused.Type(scenario::EnterPairs({{1, 1}, {3e9, 2}}) + "G\rN");
  refused.Run();
  EXPECT_THAT(refused.Screen(), HasSubstr("ERROR: The X variable must be within"));
  EXPECT_TRUE(fs::is_empty("refused"));
}

// Figures of the finished plots: numbered like the pictures, with the limits the user chose,
// and a file already there passed over.
TEST(PlotArchiveTest, FiguresOfFinishedPlotsWithTheChosenLimits) {
  scenario::Scenario s;
  scenario::WriteFileBytes("cubic.dat", scenario::ReadFileBytes(kCubic));
  scenario::WriteFileBytes("quorvel-001.svg", "mine");
  PlotArchive figures(".", "svg");
  std::vector<double> chosenMaxX;
  s.program.keepFinishedFigure = [&](const Program& program, const Session& session) {
    chosenMaxX.push_back(session.Scales().x.max);
    std::string error;
    const auto bytes = FigureOf(program, session, {}, figure::Format::kSvg, error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? figures.KeepBytes(*bytes) : figures.NoteFailure(error);
  };
  // The automatic scale, then limits chosen: X from -10 to 10, Y unchanged.
  s.Type("\rFcubic\rnG\r\rG\rNY-10\r10\rN\r");
  s.Run();
  EXPECT_EQ(scenario::ReadFileBytes("quorvel-001.svg"), "mine");
  const std::string automatic = scenario::ReadFileBytes("quorvel-002.svg");
  const std::string chosen = scenario::ReadFileBytes("quorvel-003.svg");
  EXPECT_THAT(automatic, HasSubstr(">4.0</text>"));
  EXPECT_THAT(automatic, Not(HasSubstr(">-8.0</text>")));
  EXPECT_THAT(chosen, HasSubstr(">-8.0</text>"));  // on the chosen X axis, -10 to 10
  EXPECT_EQ(chosenMaxX, (std::vector<double>{4, 10}));
  EXPECT_TRUE(figures.Failures().empty());
}

// A plot that cannot be written says so on the plot itself, as text in the top row, until the
// key that takes the plot away.
TEST(PlotArchiveTest, APlotNotWrittenIsSaidOnThePlotScreen) {
  scenario::Scenario s;
  scenario::WriteFileBytes("cubic.dat", scenario::ReadFileBytes(kCubic));
  PlotArchive archive("no-such-directory");
  std::string onScreen;
  s.program.keepFinishedPlot = [&](const platform::Framebuffer& plot) {
    const std::string failure = archive.Keep(plot);
    return failure;
  };
  s.Type("\rFcubic\rnG\r\r");
  s.Run();
  for (const platform::TextRun& run : s.program.graphics.Text().Runs()) {
    if (run.face == platform::TextFace::Console8x16) onScreen += run.text;
  }
  EXPECT_EQ(onScreen, "plot 1 not written: cannot create no-such-directory/quorvel-001.png: No such fi");
  EXPECT_EQ(archive.Failures().size(), 1u);
}

}  // namespace
}  // namespace app
