#include "app/help_viewer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/text/scripted_backend.h"
#include "support/temporary_directory.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Lines "line 1" .. "line n", CR LF.
std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

size_t OpenFileDescriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

class HelpViewerTest : public ::testing::Test {
 protected:
  void WriteHelp(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Runs Help with the keys; every key must be used. No installed copy unless given.
  void Help(std::string_view keys, const fs::path& installed = {}) {
    backend_.ClearTranscript();
    backend_.Type(keys);
    ShowHelp(program_, installed);
    EXPECT_TRUE(backend_.ScriptEmpty());
  }
  const std::string& Transcript() const { return backend_.Transcript(); }

  scenario::TemporaryDirectory directory_;
  const fs::path dir_ = directory_.Path();
  platform::ScriptedBackend backend_;
  platform::Console console_{backend_};
  Program program_{console_};
};

TEST_F(HelpViewerTest, PagesOfTwentyOneLines) {
  struct Case {
    int lines;
    const char* keys;
    int pauses;
    const char* lastShown;
  };
  const Case cases[] = {
      {21, "x", 1, "line 21"},     // all of it, one pause, any key returns
      {22, " x", 2, "line 22"},    // a pause after line 21 and again after line 22
      {22, "N", 1, "line 21"},     // N at the first pause stops
      {22, "\x1b", 1, "line 21"},  // and so does Esc
      {43, "\r\rq", 3, "line 43"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteHelp("QUORVEL.HLP", NumberedLines(c.lines));
    Help(c.keys);
    EXPECT_EQ(Occurrences(Transcript(), "- more? -"), c.pauses);
    EXPECT_THAT(Transcript(), HasSubstr(std::string(c.lastShown) + "\r\n"));
    EXPECT_THAT(Transcript(), Not(HasSubstr("line " + std::to_string(std::stoi(c.lastShown + 5) + 1) + "\r\n")));
  }
}

TEST_F(HelpViewerTest, ThePauseLineIsClearedAndThePageContinuesThere) {
  WriteHelp("QUORVEL.HLP", NumberedLines(22));
  Help(" x");
  EXPECT_THAT(Transcript(), HasSubstr("line 21\r\n- more? -"));
  const std::string screen = platform::ScreenText(console_.Screen());
  EXPECT_THAT(screen, HasSubstr("line 21\nline 22\n"));
  EXPECT_THAT(screen, Not(HasSubstr("- more? -")));
}

TEST_F(HelpViewerTest, EmptyFileShowsOneEmptyLineAndThePause) {
  WriteHelp("QUORVEL.HLP", "");
  Help("x");
  EXPECT_EQ(Transcript(), "\r\n- more? -");
}

TEST_F(HelpViewerTest, LongLinesAreCutToEightyCharacters) {
  WriteHelp("QUORVEL.HLP", std::string(79, 'a') + "bTAIL\r\nnext\r\n");
  Help("x");
  EXPECT_THAT(Transcript(), HasSubstr(std::string(79, 'a') + "b\r\nnext\r\n"));
  EXPECT_THAT(Transcript(), Not(HasSubstr("TAIL")));
}

TEST_F(HelpViewerTest, ControlBytesInALineAreShownOnItsRow) {
  WriteHelp("QUORVEL.HLP", "one\rtwo\a\b\x1b[2J\r\nnext\r\n");
  Help("x");
  EXPECT_EQ(console_.Screen().RowText(1).substr(0, 14), "one\rtwo\a\b\x1b[2J ");
  EXPECT_EQ(console_.Screen().RowText(2).substr(0, 5), "next ");
  EXPECT_EQ(backend_.BellCount(), 0);
}

// Pages are read as they are shown: the first page of a 1 GB file (a hole after its text)
// comes at once, and a line beyond the reader's bound is one line naming the file and line,
// after the pages before it.
TEST_F(HelpViewerTest, AHugeFileIsReadOnlyAsFarAsItIsShown) {
  WriteHelp("QUORVEL.HLP", NumberedLines(23));
  ASSERT_EQ(truncate((dir_ / "QUORVEL.HLP").c_str(), off_t{1} << 30), 0);
  Help("N");
  EXPECT_THAT(Transcript(), HasSubstr("line 21\r\n- more? -"));

  Help(" ");
  EXPECT_THAT(Transcript(), HasSubstr("line 23\r\n\a\aERROR: QUORVEL.HLP line 24: the line is longer than 65536 characters"));
  EXPECT_EQ(Occurrences(Transcript(), "- more? -"), 1);
}

TEST_F(HelpViewerTest, MissingFileAsksForThePathUntilFoundOrEmpty) {
  Help("nothere.hlp\r\r");
  EXPECT_EQ(Occurrences(Transcript(), "HELP  file not found!\r\nEnter new path d:\\path\\QUORVEL.HLP : "), 2);
  EXPECT_EQ(backend_.BellCount(), 4);
  EXPECT_EQ(program_.preferences.helpFileName, "Quorvel.HLP");

  fs::create_directory(dir_ / "Sub");
  WriteHelp("Sub/My.hlp", "found it\r\n");
  Help("sub\\my.hlp\rx");
  EXPECT_THAT(Transcript(), HasSubstr("found it\r\n- more? -"));
  EXPECT_EQ(program_.preferences.helpFileName, "sub\\my.hlp");
  Help("x");  // kept for the next Help command: no question
  EXPECT_THAT(Transcript(), Not(HasSubstr("not found")));
  EXPECT_THAT(Transcript(), HasSubstr("found it"));
}

TEST_F(HelpViewerTest, InstalledCopyServesTheDefaultName) {
  fs::create_directory(dir_ / "share");
  WriteHelp("share/QUORVEL.HLP", "installed\r\n");
  Help("x", dir_ / "share" / "QUORVEL.HLP");
  EXPECT_EQ(Transcript(), "installed\r\n- more? -");
  // A copy in the current directory comes first.
  WriteHelp("quorvel.hlp", "local\r\n");
  Help("x", dir_ / "share" / "QUORVEL.HLP");
  EXPECT_EQ(Transcript(), "local\r\n- more? -");
  // A name the user typed is never replaced by the installed copy.
  program_.preferences.helpFileName = "other.hlp";
  Help("\r", dir_ / "share" / "QUORVEL.HLP");
  EXPECT_THAT(Transcript(), HasSubstr("HELP  file not found!"));
}

// The main screen follows at once, so the one-line report must stay long enough to read.
TEST_F(HelpViewerTest, ReadErrorIsOneLineThatStaysToBeRead) {
  program_.preferences.helpFileName = "/proc/self/mem";  // opens, but its first read fails
  Help("");
  EXPECT_THAT(Transcript(), HasSubstr("ERROR: cannot read the help file /proc/self/mem"));
  EXPECT_GE(backend_.NowMilliseconds(), 2000);
}

TEST_F(HelpViewerTest, NoFileStaysOpen) {
  WriteHelp("QUORVEL.HLP", NumberedLines(50));
  const size_t before = OpenFileDescriptors();
  for (int i = 0; i < 20; ++i) {
    Help("N");
    Help("  \r");
  }
  EXPECT_EQ(OpenFileDescriptors(), before);
}

TEST_F(HelpViewerTest, TheInstalledHelpFileIsAManual) {
  std::ifstream in(QUORVEL_SOURCE_DIR "/share/QUORVEL.HLP", std::ios::binary);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    ASSERT_FALSE(line.empty()) << "line " << lines << " lacks its CR";
    EXPECT_EQ(line.back(), '\r') << "line " << lines;
    EXPECT_LE(line.size() - 1, 79u) << "line " << lines << " would wrap on the 80-column screen";
    for (char ch : line) EXPECT_TRUE(ch == '\r' || (ch >= 32 && ch < 127)) << "line " << lines;
  }
  EXPECT_GT(lines, 200);
}

}  // namespace
}  // namespace app
