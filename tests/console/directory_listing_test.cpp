#include "console/directory_listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/text/scripted_backend.h"
#include "support/temporary_directory.h"

namespace console {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

platform::DirectoryEntry File(std::string name, uint64_t size, platform::FileTime changed) {
  return platform::DirectoryEntry{std::move(name), platform::attribute::kArchive, size, changed};
}

platform::DirectoryEntry Directory(std::string name) {
  return platform::DirectoryEntry{std::move(name), platform::attribute::kDirectory, 0, {}};
}

TEST(FormatDirEntryTest, LineLayout) {
  struct Case {
    platform::DirectoryEntry entry;
    const char* line;
  };
  const Case cases[] = {
      {File("DATA.DAT", 1234, {1994, 7, 5, 15, 7}), "DATA      DAT        1234   7-05-94-  3:07p"},
      {File("A.B", 0, {2000, 12, 31, 0, 30}), "A         B             0  12-31-00- 12:30a"},
      {File("NOEXT", 7, {2024, 1, 9, 12, 30}), "NOEXT                   7   1-09-24- 12:30p"},
      {File("X.Y", 5, {1999, 10, 10, 23, 59}), "X         Y             5  10-10-99- 11:59p"},
      {File("x", 4294967296u, {2023, 6, 1, 11, 0}), "x              4294967296   6-01-23- 11:00a"},
      {Directory("."), "                <DIR>"},
      {Directory(".."), "          .     <DIR>"},
      {Directory("DATA"), "DATA            <DIR>"},
      // Longer than 8.3: shown whole, each column keeping a blank after it.
      {File("measurements.json", 12, {2024, 3, 4, 9, 5}), "measurements json         12   3-04-24-  9:05a"},
      {File("verylongname0.dat", 1, {2024, 3, 4, 9, 5}), "verylongname0 dat           1   3-04-24-  9:05a"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDirEntry(c.entry), c.line) << c.entry.name;
}

TEST(TwoDigitsTest, PadsBelowTen) {
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(10), "10");
  EXPECT_EQ(TwoDigits(59), "59");
  EXPECT_EQ(TwoDigits(100), "100");
}

// The Dir command on the scripted console, in a fresh directory with one subdirectory.
class ListDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "DATA");
    std::ofstream(dir_ / "DATA" / "ONE.DAT") << "123";
  }
  std::string Run(std::string_view keys) {
    backend_.Type(keys);
    ListDirectory(console_);
    std::string screen = platform::ScreenText(console_.Screen());
    screen.erase(screen.find_last_not_of('\n') + 1);
    return screen;
  }

  scenario::TemporaryDirectory directory_;
  const fs::path dir_ = directory_.Path();
  platform::ScriptedBackend backend_;
  platform::Console console_{backend_};
};

TEST_F(ListDirectoryTest, WildcardListsWithoutChangingDirectory) {
  const std::string screen = Run("data\\*.*\r");
  EXPECT_THAT(screen, HasSubstr("Enter path name :data\\*.*\n"));
  EXPECT_THAT(screen, HasSubstr("                <DIR>\n          .     <DIR>\nONE       DAT           3"));
  EXPECT_THAT(screen, Not(HasSubstr("Changed to new path")));
  EXPECT_EQ(fs::current_path(), dir_);
}

TEST_F(ListDirectoryTest, DirectoryPathListsItsEntryAndChangesToIt) {
  const std::string screen = Run("data\r");
  EXPECT_THAT(screen, HasSubstr("Enter path name :data\nDATA            <DIR>\n\nChanged to new path: data"));
  EXPECT_EQ(fs::current_path(), dir_ / "DATA");
}

TEST_F(ListDirectoryTest, EmptyAnswerAndNoMatchChangeNothing) {
  EXPECT_EQ(Run("\r"), "Enter path name :");
  // The empty line after the (empty) listing, and no message.
  console_.ClearScreen();
  backend_.Type("*.xyz\r");
  ListDirectory(console_);
  EXPECT_EQ(console_.WhereY(), 3);
  EXPECT_EQ(console_.Screen().RowText(1).substr(0, 22), "Enter path name :*.xyz");
  EXPECT_EQ(fs::current_path(), dir_);
}

}  // namespace
}  // namespace console
