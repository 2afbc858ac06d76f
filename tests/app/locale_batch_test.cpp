// The runs without a terminal under the locales a user's desktop may set, the global C locale
// switched to each: the fit report, the PNG and every kind of figure come out byte for byte as
// under C. The locales are made by localedef into a private directory (QUORVEL_TEST_LOCPATH);
// without it the test is skipped.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_runs.h"
#include "app/command_line.h"
#include "scenario/scenario_harness.h"

namespace app {
namespace {

struct BatchResult {
  std::string output;
  std::string errors;
  std::string file;  // what the run wrote, if it writes a file
};

BatchResult RunBatch(const std::vector<std::string_view>& arguments, const std::string& written) {
  scenario::TemporaryDirectory directory;
  scenario::WriteFileBytes(directory.Path() / "cubic.dat",
                           scenario::ReadFileBytes(QUORVEL_SOURCE_DIR "/share/samples/cubic.dat"));
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  EXPECT_EQ(parsed.error, "");
  const CommandLine& line = parsed.commandLine;
  const BatchOutcome outcome = line.mode == RunMode::kReport ? WriteFitReport(line)
                               : line.mode == RunMode::kPng  ? WritePlotPicture(line)
                                                             : WriteFigure(line);
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.errors;
  std::string file = written.empty() ? "" : scenario::ReadFileBytes(directory.Path() / written);
  // cairo numbers the surfaces of one process in turn, and names the SVG's group after it.
  if (written.ends_with(".svg")) file = std::regex_replace(file, std::regex("id=\"surface[0-9]+\""), "id=\"surface\"");
  // A PDF carries the second it was made in.
  if (written.ends_with(".pdf")) file = std::regex_replace(file, std::regex("/CreationDate \\(D:[0-9]+Z\\)"), "/CreationDate ()");
  return {outcome.output, outcome.errors, file};
}

TEST(LocaleBatch, EveryLocaleWritesWhatCWrites) {
  const char* path = std::getenv("QUORVEL_TEST_LOCPATH");
  if (path == nullptr || *path == '\0') GTEST_SKIP() << "QUORVEL_TEST_LOCPATH names no locales";
  setenv("LOCPATH", path, 1);
  const struct {
    std::vector<std::string_view> arguments;
    std::string written;
  } runs[] = {
      {{"--report", "--order", "3", "cubic.dat"}, ""},
      {{"--png", "plot.png", "--order", "3", "--log-y", "cubic.dat"}, "plot.png"},
      {{"--figure", "plot.svg", "--order", "3", "--log-y", "cubic.dat"}, "plot.svg"},
      {{"--figure", "plot.pdf", "--order", "2", "cubic.dat"}, "plot.pdf"},
      {{"--figure", "plot.png", "--order", "3", "cubic.dat"}, "plot.png"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(std::string(run.arguments[0]) + " " + run.written);
    const BatchResult c = RunBatch(run.arguments, run.written);
    EXPECT_FALSE(c.output.empty() && c.file.empty());
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
      ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name << " is not among the test's locales";
      const BatchResult other = RunBatch(run.arguments, run.written);
      std::setlocale(LC_ALL, "C");
      EXPECT_EQ(other.output, c.output) << name;
      EXPECT_EQ(other.errors, c.errors) << name;
      EXPECT_TRUE(other.file == c.file) << name << ": " << run.written << " differs";
    }
  }
}

}  // namespace
}  // namespace app
