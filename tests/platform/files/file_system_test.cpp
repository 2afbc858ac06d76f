#include "platform/files/file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <memory>
#include <vector>
#include "support/file_size_limit.h"
#include "support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) { return scenario::ReadFileBytes(path); }
void Write(const fs::path& path, const std::string& bytes) { scenario::WriteFileBytes(path, bytes); }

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

// An append whose copy of the old contents cannot be written (the disk fills up while the old
// part is copied) says it could not write, not that it could not read, and keeps the file.
TEST_F(FileSystemTest, AnAppendThatCannotWriteTheOldPartSaysWrite) {
  const std::string old(5000, 'o');
  Write("BIG.DAT", old);
  std::string error;
  bool appended = true;
  {
    scenario::FileSizeLimit limit(1000);
    appended = AppendFileContents("BIG.DAT", "+new", error);
  }
  EXPECT_FALSE(appended);
  EXPECT_EQ(error, "cannot write BIG.DAT: File too large; BIG.DAT unchanged");
  EXPECT_EQ(Read("BIG.DAT"), old);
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

// The names a test's saves will try, in order, so that entries can be planted there.
NameSuffixSource Suffixes(std::vector<std::string> names) {
  auto next = std::make_shared<size_t>(0);
  return [names = std::move(names), next] { return names[(*next)++ % names.size()]; };
}

// Entries planted at the names a save will try: a link to a victim file, a link to nothing,
// a directory, another user's file, and earlier at the old fixed name. None is followed,
// opened or changed; the save takes the first free name.
TEST_F(FileSystemTest, EntriesAtTemporaryNamesAreNeverFollowed) {
  Write("VICTIM", "victim");
  Write("A.DAT", "old");
  const std::vector<std::string> names = {"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd", "eeeeeeee"};
  auto at = [](const std::string& suffix) { return fs::path(TemporaryFileName("A.DAT", suffix)); };
  fs::create_symlink("VICTIM", at("aaaaaaaa"));
  fs::create_symlink("NOTHING", at("bbbbbbbb"));
  fs::create_directory(at("cccccccc"));
  Write(at("dddddddd"), "someone else's");
  ASSERT_EQ(chown(at("dddddddd").c_str(), 65534, 65534), 0) << "the tests run as root";
  fs::create_symlink("VICTIM", "A.DAT.tmp~");
  Write("B.DAT.tmp~", "an ordinary file");
  std::string error;
  ASSERT_TRUE(ReplaceFileContents("A.DAT", "new", error, Suffixes(names))) << error;
  ASSERT_TRUE(AppendFileContents("A.DAT", "+more", error, Suffixes(names))) << error;
  ASSERT_TRUE(ReplaceFileContents("B.DAT", "b", error, Suffixes(names))) << error;
  EXPECT_EQ(Read("A.DAT"), "new+more");
  EXPECT_EQ(Read("VICTIM"), "victim");
  EXPECT_TRUE(fs::is_symlink(at("aaaaaaaa")));
  EXPECT_TRUE(fs::is_symlink(at("bbbbbbbb")));
  EXPECT_FALSE(fs::exists("NOTHING"));
  EXPECT_TRUE(fs::is_empty(at("cccccccc")));
  EXPECT_EQ(Read(at("dddddddd")), "someone else's");
  EXPECT_TRUE(fs::is_symlink("A.DAT.tmp~"));
  EXPECT_EQ(Read("B.DAT.tmp~"), "an ordinary file");
  EXPECT_FALSE(fs::exists(at("eeeeeeee")));  // renamed into place
  EXPECT_EQ(EntryCount(), 9u);
}

TEST_F(FileSystemTest, WhenEveryNameIsTakenTheSaveFailsAndChangesNothing) {
  Write("VICTIM", "victim");
  Write("A.DAT", "old");
  fs::create_symlink("VICTIM", TemporaryFileName("A.DAT", "zzzzzzzz"));
  std::string error;
  EXPECT_FALSE(ReplaceFileContents("A.DAT", "new", error, Suffixes({"zzzzzzzz"})));
  EXPECT_EQ(error, "cannot create A.DAT: File exists");
  EXPECT_EQ(Read("A.DAT"), "old");
  EXPECT_EQ(Read("VICTIM"), "victim");
}

// A killed save leaves its temporary file; the next save of that file removes it, and only
// what is plainly such a leftover of ours.
TEST_F(FileSystemTest, TheNextSaveRemovesWhatKilledSavesLeft) {
  Write("A.DAT", "old");
  const std::string leftover = TemporaryFileName("A.DAT", "k1ll3d00");
  const std::string another = TemporaryFileName("A.DAT", "0000000q");
  Write(leftover, "half");
  Write(another, "half");
  const std::string otherFiles = TemporaryFileName("B.DAT", "k1ll3d00");
  const std::string notOurPattern = TemporaryFileName("A.DAT", "K1LL3D00");
  const std::string tooLong = TemporaryFileName("A.DAT", "k1ll3d000");
  for (const std::string& kept : {otherFiles, notOurPattern, tooLong}) Write(kept, "keep");
  std::string error;
  ASSERT_TRUE(ReplaceFileContents("A.DAT", "new", error)) << error;
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_FALSE(fs::exists(another));
  for (const std::string& kept : {otherFiles, notOurPattern, tooLong}) EXPECT_EQ(Read(kept), "keep") << kept;
  EXPECT_EQ(EntryCount(), 4u);
}

TEST_F(FileSystemTest, TemporaryNamesAreHiddenAndFitTheLongestName) {
  EXPECT_EQ(TemporaryFileName("A.DAT", "abcdefgh"), ".A.DAT.quorvel-abcdefgh.tmp");
  const std::string longest(255, 'n');
  EXPECT_LE(TemporaryFileName(longest, RandomNameSuffix()).size(), 255u);
  std::string error;
  ASSERT_TRUE(ReplaceFileContents(longest, "x", error)) << error;
  ASSERT_TRUE(ReplaceFileContents(longest, "y", error)) << error;
  EXPECT_EQ(Read(longest), "y");
  EXPECT_EQ(EntryCount(), 1u);
}

// As careful editors do: the file the link points to gets the new contents, in its own
// directory, and the link stays a link.
TEST_F(FileSystemTest, SavingThroughALinkReplacesTheFileItPointsTo) {
  fs::create_directories("shared");
  fs::create_directories("mine");
  Write("shared/real.dat", "old");
  fs::create_symlink("../shared/real.dat", "mine/link.dat");
  fs::create_symlink("mine/link.dat", "chain.dat");
  std::string error;
  ASSERT_TRUE(ReplaceFileContents("mine/link.dat", "new", error)) << error;
  ASSERT_TRUE(AppendFileContents("chain.dat", "+appended", error)) << error;
  EXPECT_TRUE(fs::is_symlink("mine/link.dat"));
  EXPECT_EQ(fs::read_symlink("mine/link.dat"), "../shared/real.dat");
  EXPECT_TRUE(fs::is_symlink("chain.dat"));
  EXPECT_EQ(Read("shared/real.dat"), "new+appended");
  EXPECT_EQ(std::distance(fs::directory_iterator("shared"), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator("mine"), {}), 1);
}

// Replacing a pipe or a device would silently turn it into a file; opening one could wait
// for ever. Each is refused at once with one line, and left as it was.
TEST_F(FileSystemTest, OnlyRegularFilesAreReplaced) {
  ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
  fs::create_symlink("PIPE.DAT", "TOPIPE.DAT");
  fs::create_symlink("/dev/null", "NULL.DAT");
  fs::create_symlink("MISSING.DAT", "DANGLING.DAT");
  fs::create_directory("DIR.DAT");
  struct Case {
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"PIPE.DAT", "cannot write PIPE.DAT: not a regular file"},
      {"TOPIPE.DAT", "cannot write TOPIPE.DAT: not a regular file"},
      {"NULL.DAT", "cannot write NULL.DAT: not a regular file"},
      {"DANGLING.DAT", "cannot write DANGLING.DAT: the link points to nothing"},
      {"DIR.DAT", "cannot write DIR.DAT: not a regular file"},
  };
  for (const Case& c : cases) {
    for (const bool append : {false, true}) {
      std::string error;
      EXPECT_FALSE(append ? AppendFileContents(c.name, "x", error) : ReplaceFileContents(c.name, "x", error));
      EXPECT_EQ(error, c.error);
    }
  }
  EXPECT_EQ(fs::status("PIPE.DAT").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink("TOPIPE.DAT"));
  EXPECT_TRUE(fs::is_symlink("NULL.DAT"));
  EXPECT_TRUE(fs::is_symlink("DANGLING.DAT"));
  EXPECT_FALSE(fs::exists("MISSING.DAT"));
  EXPECT_EQ(EntryCount(), 5u);
}

// A save killed at any moment leaves the complete old or new contents, and at most the one
// temporary file of the save it was killed in, which the next save removes.
TEST_F(FileSystemTest, KilledSavesNeverLeaveAHalfWrittenFile) {
  const std::string first(300 * 1024, 'a');
  const std::string second = std::string(200 * 1024, 'b') + "end";
  Write("A.DAT", first);
  std::mt19937 random(20261223);
  int killedMidway = 0;
  for (int round = 0; round < 60; ++round) {
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      std::string error;
      for (int n = 0;; ++n) {
        if (!ReplaceFileContents("A.DAT", n % 2 == 0 ? second : first, error)) _exit(1);
        if (write(progress[1], "s", 1) != 1) _exit(1);
      }
    }
    close(progress[1]);
    // Let the child finish one save or a few, then kill it somewhere inside the next.
    char done = 0;
    for (int saves = 1 + static_cast<int>(random() % 3); saves > 0; --saves) ASSERT_EQ(read(progress[0], &done, 1), 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 1500);
    while (std::chrono::steady_clock::now() < until) {
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child's save failed";
    close(progress[0]);
    const std::string now = Read("A.DAT");
    ASSERT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    ASSERT_LE(EntryCount(), 2u) << "round " << round;
    if (EntryCount() == 2) ++killedMidway;
  }
  std::string error;
  ASSERT_TRUE(ReplaceFileContents("A.DAT", "last", error)) << error;
  EXPECT_EQ(EntryCount(), 1u);
  EXPECT_GT(killedMidway, 0) << "no kill landed inside a save";
  std::printf("kills inside a save: %d of 60\n", killedMidway);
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

TEST_F(FileSystemTest, CreateNewFileNeverOpensWhatIsThere) {
  std::string error;
  EXPECT_EQ(CreateNewFile("new.png", "bytes", error), CreateResult::kCreated);
  EXPECT_EQ(Read("new.png"), "bytes");
  EXPECT_EQ(CreateNewFile("new.png", "other", error), CreateResult::kExists);
  EXPECT_EQ(Read("new.png"), "bytes");
  Write("victim", "victim");
  fs::create_symlink("victim", "link.png");
  fs::create_symlink("nowhere", "dangling.png");
  EXPECT_EQ(CreateNewFile("link.png", "other", error), CreateResult::kExists);
  EXPECT_EQ(CreateNewFile("dangling.png", "other", error), CreateResult::kExists);
  EXPECT_EQ(Read("victim"), "victim");
  EXPECT_FALSE(fs::exists("nowhere"));
  EXPECT_EQ(CreateNewFile("no/dir.png", "x", error), CreateResult::kFailed);
  EXPECT_EQ(error, "cannot create no/dir.png: No such file or directory");
}

TEST_F(FileSystemTest, WritableDirectoryOnlyForDirectoriesThatTakeFiles) {
  fs::create_directory("open");
  fs::create_directory("shut");
  fs::permissions("shut", fs::perms::owner_read | fs::perms::owner_exec);
  Write("file", "");
  EXPECT_TRUE(WritableDirectory("open"));
  EXPECT_FALSE(WritableDirectory("file"));
  EXPECT_FALSE(WritableDirectory("missing"));
  if (::geteuid() != 0) {
    EXPECT_FALSE(WritableDirectory("shut"));  // root may write anywhere
  }
  fs::permissions("shut", fs::perms::owner_all);
}

// A moved installation: the manual beside the program's own prefix comes first.
TEST_F(FileSystemTest, TheHelpFileIsFoundBesideTheExecutable) {
  fs::create_directories("prefix/bin");
  fs::create_directories("prefix/share/quorvel");
  Write("prefix/share/quorvel/QUORVEL.HLP", "help");
  EXPECT_EQ(HelpPathFor(dir_ / "prefix/bin/quorvel"), dir_ / "prefix/share/quorvel/QUORVEL.HLP");
  const fs::path elsewhere = HelpPathFor(dir_ / "other/bin/quorvel");
  EXPECT_NE(elsewhere, dir_ / "prefix/share/quorvel/QUORVEL.HLP");
  EXPECT_EQ(elsewhere.filename(), "QUORVEL.HLP");
  EXPECT_EQ(HelpPathFor(""), elsewhere);
}

TEST(InstalledHelpPathTest, NamesAnExistingHelpFile) {
  EXPECT_TRUE(fs::is_regular_file(InstalledHelpPath())) << InstalledHelpPath();
  EXPECT_EQ(InstalledHelpPath().filename(), "QUORVEL.HLP");
}

}  // namespace
}  // namespace platform
