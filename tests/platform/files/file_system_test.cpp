#include "platform/files/file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include "support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) { return scenario::ReadFileBytes(path); }

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh directory that is the current one while the test runs.
class FileSystemTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_ / "RO.DAT", fs::perms::owner_all, ignored);
  }
  size_t EntryCount() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }

  scenario::TemporaryDirectory directory_;
  const fs::path dir_ = directory_.Path();
};

TEST_F(FileSystemTest, NamesAreCaseBlindAndTakeBackslashes) {
  fs::create_directory("Sub");
  Write("Sub/Data.Dat", "x");
  EXPECT_EQ(ResolveDosPath("Sub\\DATA.DAT"), fs::path("Sub/Data.Dat"));
  EXPECT_TRUE(FileExists("sub\\..\\Sub\\data.dat"));
  EXPECT_FALSE(FileExists("Sub"));  // a directory is not a file
  EXPECT_FALSE(FileExists("Sub\\*.dat"));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(FileSystemTest, TypedNamesAreCodePage437) {
  Write("caf\xC3\xA9.dat", "x");  // UTF-8 on disk
  EXPECT_TRUE(FileExists("caf\x82.dat"));  // CP437 as typed
}

TEST_F(FileSystemTest, ReplaceWritesNewAndExistingFilesAndKeepsPermissions) {
  std::string error;
  ASSERT_TRUE(ReplaceFileContents("A.DAT", "first", error)) << error;
  fs::permissions("A.DAT", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(ReplaceFileContents("A.DAT", "second", error)) << error;
  EXPECT_EQ(Read("A.DAT"), "second");
  EXPECT_EQ(fs::status("A.DAT").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(EntryCount(), 1u);  // no temporary file left
}

TEST_F(FileSystemTest, FailedReplaceLeavesTheOldFileAndNoTemporary) {
  Write("RO.DAT", "old");
  fs::permissions("RO.DAT", fs::perms::owner_read);
  std::string error;
  EXPECT_FALSE(ReplaceFileContents("RO.DAT", "new", error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(Read("RO.DAT"), "old");

  EXPECT_FALSE(ReplaceFileContents("NoSuchDir/A.DAT", "new", error));
  EXPECT_NE(error.find("NoSuchDir/A.DAT"), std::string::npos) << error;
  EXPECT_EQ(EntryCount(), 1u);
}

// A file-size limit makes the write itself fail, as a full disk does.
TEST_F(FileSystemTest, WriteFailureMidwayLeavesTheOldFile) {
  Write("BIG.DAT", "old contents");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previousHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool ok = ReplaceFileContents("BIG.DAT", std::string(5000, 'x'), error);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("cannot write BIG.DAT"), std::string::npos) << error;
  EXPECT_EQ(Read("BIG.DAT"), "old contents");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileSystemTest, ReadFileContentsReadsBytesOrSaysWhy) {
  Write("B.DAT", std::string("a\r\nb\0c", 6));
  std::string bytes, error;
  ASSERT_TRUE(ReadFileContents("B.DAT", bytes, error));
  EXPECT_EQ(bytes, std::string("a\r\nb\0c", 6));
  EXPECT_FALSE(ReadFileContents("MISSING.DAT", bytes, error));
  EXPECT_NE(error.find("MISSING.DAT"), std::string::npos);
  // Opens, but its first read fails (nothing is mapped at address 0): an I/O error, not an
  // empty file.
  EXPECT_FALSE(ReadFileContents("/proc/self/mem", bytes, error));
  EXPECT_NE(error.find("cannot read /proc/self/mem"), std::string::npos) << error;
}

// Opening a pipe waits for a writer that never comes: only plain files count.
TEST_F(FileSystemTest, PipesAndDevicesAreNotFiles) {
  ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
  EXPECT_FALSE(FileExists("PIPE.DAT"));
  EXPECT_FALSE(FileExists("/dev/null"));
}

TEST_F(FileSystemTest, ChangeDirectoryOnlyToDirectories) {
  fs::create_directories("Data/Inner");
  Write("FILE.DAT", "x");
  for (const char* refused : {"", "FILE.DAT", "*.*", "Missing", "Data\\*.*"}) {
    EXPECT_FALSE(ChangeDirectory(refused)) << refused;
    EXPECT_EQ(fs::current_path(), dir_) << refused;
  }
  ASSERT_TRUE(ChangeDirectory("DATA\\inner"));
  EXPECT_EQ(fs::current_path(), dir_ / "Data" / "Inner");
  ASSERT_TRUE(ChangeDirectory(".."));
  EXPECT_EQ(fs::current_path(), dir_ / "Data");
}

TEST(InstalledHelpPathTest, NamesAnExistingHelpFile) {
  EXPECT_TRUE(fs::is_regular_file(InstalledHelpPath())) << InstalledHelpPath();
  EXPECT_EQ(InstalledHelpPath().filename(), "QUORVEL.HLP");
}

}  // namespace
}  // namespace platform
