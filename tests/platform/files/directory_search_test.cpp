#include "platform/files/directory_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include "support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(MatchesDosPatternTest, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "DATA.DAT", true},     {"*.*", "README", true},    {"*.*", ".", true},
      {"*.*", "..", true},           {"*.*", "a.tar.gz", true},  {"*", "DATA.DAT", true},
      {"*.dat", "DATA.DAT", true},   {"*.DAT", "data.dat", true}, {"*.dat", "DATA.DA", false},
      {"*.dat", "DATA.DATX", false}, {"DATA?.DAT", "DATA1.DAT", true}, {"DATA?.DAT", "DATA.DAT", false},
      {"DATA.*", "DATA", true},      {"DATA.*", "DATA.X", true}, {"DATA.*", "DATAX", false},
      {"D*A.DAT", "DXXA.DAT", true}, {"D*A.DAT", "DXXB.DAT", false}, {"DATA.DAT", "data.dat", true},
      {"..", "..", true},            {"..", ".", false},         {".", "..", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

// A fresh directory with two files and a subdirectory; the current directory is restored.
class FindEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "Data");
    std::ofstream(dir_ / "Data" / "B.DAT") << "12345";
    std::ofstream(dir_ / "Data" / "a.txt") << "1";
  }
  static std::vector<std::string> Names(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
  }

  scenario::TemporaryDirectory directory_;
  const fs::path dir_ = directory_.Path();
};

TEST_F(FindEntriesTest, WildcardListsTheDirectoryWithDotEntriesFirst) {
  const auto entries = FindEntries("data\\*.*");
  EXPECT_EQ(Names(entries), (std::vector<std::string>{".", "..", "B.DAT", "a.txt"}));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(entries[0].attributes & attribute::kDirectory);
  EXPECT_TRUE(entries[1].attributes & attribute::kDirectory);
  EXPECT_FALSE(entries[2].attributes & attribute::kDirectory);
  EXPECT_EQ(entries[2].size, 5u);
  EXPECT_EQ(Names(FindEntries("Data/*.dat")), (std::vector<std::string>{"B.DAT"}));
}

TEST_F(FindEntriesTest, PlainDirectoryNameGivesItsOwnEntry) {
  const auto entries = FindEntries("DATA");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Data");
  EXPECT_TRUE(entries[0].attributes & attribute::kDirectory);
}

TEST_F(FindEntriesTest, NothingForMissingPathsOrEmptyNames) {
  EXPECT_TRUE(FindEntries("").empty());
  EXPECT_TRUE(FindEntries("Nowhere\\*.*").empty());
  EXPECT_TRUE(FindEntries("Data\\").empty());
  EXPECT_TRUE(FindEntries("*.xyz").empty());
}

TEST_F(FindEntriesTest, RootHasNoDotEntries) {
  for (const auto& entry : FindEntries("/*.*")) {
    EXPECT_NE(entry.name, ".");
    EXPECT_NE(entry.name, "..");
  }
}

TEST_F(FindEntriesTest, TimeOfLastChangeInLocalTime) {
  std::tm local{};
  local.tm_year = 94;
  local.tm_mon = 6;
  local.tm_mday = 5;
  local.tm_hour = 15;
  local.tm_min = 7;
  local.tm_isdst = -1;
  const std::time_t moment = std::mktime(&local);
  const auto sinceEpoch = std::chrono::system_clock::from_time_t(moment).time_since_epoch();
  fs::last_write_time(dir_ / "Data" / "B.DAT",
                      std::chrono::file_clock::from_sys(
                          std::chrono::sys_time<std::chrono::system_clock::duration>(sinceEpoch)));
  const auto entries = FindEntries("Data\\B.DAT");
  ASSERT_EQ(entries.size(), 1u);
  const FileTime t = entries[0].changed;
  EXPECT_EQ(t.year, 1994);
  EXPECT_EQ(t.month, 7);
  EXPECT_EQ(t.day, 5);
  EXPECT_EQ(t.hour, 15);
  EXPECT_EQ(t.minute, 7);
}

}  // namespace
}  // namespace platform
