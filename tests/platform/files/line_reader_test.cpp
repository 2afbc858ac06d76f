#include "platform/files/line_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Result = LineReader::Result;

std::vector<std::string> AllLines(LineReader& reader, Result& last) {
  std::vector<std::string> lines;
  std::string line;
  while ((last = reader.Next(line)) == Result::Line) lines.push_back(line);
  return lines;
}

TEST(LineReaderTest, LinesKeepTheirLineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\n\nc", {"a\r\n", "b\n", "\n", "c"}},
      {std::string("x\0y\n", 4), {std::string("x\0y\n", 4)}},
  };
  for (const Case& c : cases) {
    LineReader reader = LineReader::FromBytes(c.bytes);
    Result last = Result::Line;
    EXPECT_EQ(AllLines(reader, last), c.lines) << c.bytes;
    EXPECT_EQ(last, Result::End);
    EXPECT_EQ(reader.LineNumber(), static_cast<int>(c.lines.size()));
  }
  EXPECT_EQ(WithoutLineEnd("a\r\n"), "a");
  EXPECT_EQ(WithoutLineEnd("a\n"), "a");
  EXPECT_EQ(WithoutLineEnd("a\r"), "a");
  EXPECT_EQ(WithoutLineEnd("a\rb"), "a\rb");
}

// The bound is on a line's text; its CR LF is not counted. Reading stops at a longer line and
// stays stopped.
TEST(LineReaderTest, ALineBeyondTheBoundStopsTheReading) {
  const std::string longest(LineReader::kMaxLineLength, 'x');
  for (const char* end : {"", "\n", "\r\n"}) {
    LineReader fits = LineReader::FromBytes("first\n" + longest + end);
    Result last = Result::Line;
    EXPECT_EQ(AllLines(fits, last).size(), 2u);
    EXPECT_EQ(last, Result::End);

    LineReader tooLong = LineReader::FromBytes("first\n" + longest + "y" + end + "third\n");
    std::string line;
    EXPECT_EQ(tooLong.Next(line), Result::Line);
    EXPECT_EQ(tooLong.Next(line), Result::TooLong);
    EXPECT_EQ(tooLong.LineNumber(), 2);
    EXPECT_EQ(tooLong.Next(line), Result::TooLong);
    EXPECT_EQ(tooLong.Status(), Result::TooLong);
  }
}

class LineReaderFileTest : public ::testing::Test {
 protected:
  scenario::TemporaryDirectory directory_;
};

// Lines cross the reader's chunks of the file: each comes whole.
TEST_F(LineReaderFileTest, LongLinesAcrossChunksComeWhole) {
  std::vector<std::string> expected;
  std::string bytes;
  for (int i = 0; i < 9; ++i) {
    expected.push_back(std::string(40000 + i, static_cast<char>('a' + i)) + "\r\n");
    bytes += expected.back();
  }
  scenario::WriteFileBytes("LINES.TXT", bytes);
  LineReader reader("LINES.TXT");
  ASSERT_TRUE(reader.Opened());
  Result last = Result::Line;
  EXPECT_EQ(AllLines(reader, last), expected);
  EXPECT_EQ(last, Result::End);
}

TEST_F(LineReaderFileTest, WhatCannotBeReadSaysWhy) {
  fs::create_directory("DIR");
  ASSERT_EQ(mkfifo("PIPE", 0600), 0);  // opening it would wait for a writer
  fs::create_symlink("NOTHING", "DANGLING");
  struct Case {
    const char* path;
    bool missing;
    const char* reason;
  };
  const Case cases[] = {
      {"MISSING", true, "No such file or directory"},
      {"DANGLING", true, "No such file or directory"},
      {"DIR", false, "Is a directory"},
      {"PIPE", false, "not a regular file"},
      {"/dev/null", false, "not a regular file"},
  };
  for (const Case& c : cases) {
    LineReader reader(c.path);
    EXPECT_FALSE(reader.Opened()) << c.path;
    EXPECT_EQ(reader.Missing(), c.missing) << c.path;
    EXPECT_EQ(reader.Reason(), c.reason) << c.path;
    std::string line;
    EXPECT_EQ(reader.Next(line), Result::Failed) << c.path;
  }
  // Opens, but its first read fails (nothing is mapped at address 0): an I/O error, not an
  // empty file.
  LineReader unreadable("/proc/self/mem");
  ASSERT_TRUE(unreadable.Opened());
  std::string line;
  EXPECT_EQ(unreadable.Next(line), Result::Failed);
  EXPECT_EQ(unreadable.Reason(), "Input/output error");
  EXPECT_EQ(unreadable.LineNumber(), 1);
}

// Only what is asked for is read: the first lines of a 1 GB file (a hole after them) come at
// once, and the hole is one line too long, found after a bounded read.
TEST_F(LineReaderFileTest, AHugeFileIsReadOnlyAsFarAsAsked) {
  scenario::WriteFileBytes("HUGE.TXT", "one\r\ntwo\r\n");
  ASSERT_EQ(truncate("HUGE.TXT", off_t{1} << 30), 0);
  LineReader reader("HUGE.TXT");
  std::string line;
  ASSERT_EQ(reader.Next(line), Result::Line);
  EXPECT_EQ(line, "one\r\n");
  ASSERT_EQ(reader.Next(line), Result::Line);
  EXPECT_EQ(reader.Next(line), Result::TooLong);
  EXPECT_EQ(reader.LineNumber(), 3);
}

}  // namespace
}  // namespace platform
