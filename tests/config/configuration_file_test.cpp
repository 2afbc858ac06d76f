#include "config/configuration_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include <string>

#include "platform/halt.h"
#include "platform/text/scripted_backend.h"
#include "support/temporary_directory.h"

namespace config {
namespace {

const std::string kDefaultFile =
    ";This is the Quorvel Configuration File\r\n"
    ";\r\n"
    ";When editing this file make sure there are no blanks between\r\n"
    ";the = marker and PlotName,XaxisName, or YaxisName\r\n"
    ";\r\n"
    "Marker         :=2\r\n"
    "ColorTitle     :=14\r\n"
    "ColorAxis      :=15\r\n"
    "ColorPoint     :=4\r\n"
    "ColorGrid      :=1\r\n"
    "GridLineType   :=1\r\n"
    "ColorAverage1  :=2\r\n"
    "ColorAverage2  :=3\r\n"
    "ColorBackground:=0\r\n"
    "ColorBorder    :=1\r\n"
    "ColorBand      :=5\r\n"
    "ColorFit       :=3\r\n"
    "BandStyle1     :=1\r\n"
    "BandStyle2     :=3\r\n"
    "Xatype         :=0\r\n"
    "Yatype         :=0\r\n"
    "PlotName       :=\r\n"
    "XaxisName      :=Independent Variable X\r\n"
    "YaxisName      :=Dependent Variable F(X)\r\n"
    "drv :=6\r\n"
    "prt :=0\r\n"
    "res :=1\r\n"
    "xm  :=1.0000\r\n"
    "ym  :=1.0000\r\n"
    "rv  :=0\r\n"
    "dr  :=0\r\n"
    "ff  :=0\r\n"
    "port num  :=1\r\n"
    "baud rate :=9600\r\n"
    "parity    :=N\r\n"
    "stop bits :=1\r\n"
    "word lngth:=8\r\n";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ConfigurationFile, DefaultsGiveTheDefaultFileByteForByte) {
  EXPECT_EQ(FormatConfiguration(Settings{}), kDefaultFile);
}

TEST(ConfigurationFile, AChangedFileReadsBackUnchanged) {
  Settings changed;
  changed.plot.marker = -3;
  changed.plot.colorGrid = 9;
  changed.plot.plotName = " ";  // a single blank survives
  changed.plot.yaxisName = std::string("Temperatur ") + static_cast<char>(248) + "C";
  changed.printer.xm = 0.5;
  changed.printer.ym = 12.25;
  changed.printer.parity = 'E';
  changed.printer.baudRate = 2400;
  const std::string bytes = FormatConfiguration(changed);
  EXPECT_NE(bytes.find("PlotName       := \r\n"), std::string::npos);
  EXPECT_NE(bytes.find("YaxisName      :=Temperatur °C\r\n"), std::string::npos);  // UTF-8 in the file
  EXPECT_NE(bytes.find("xm  :=0.5000\r\nym  :=12.2500\r\n"), std::string::npos);
  Settings read;
  EXPECT_FALSE(ParseConfiguration(bytes, read));
  EXPECT_EQ(read, changed);
  EXPECT_EQ(FormatConfiguration(read), bytes);
}

TEST(ConfigurationFile, TitlesReadAsUtf8OrElseAsCodePageBytes) {
  const std::string degree(1, static_cast<char>(248));
  const struct {
    std::string inFile;
    std::string title;
  } cases[] = {
      {"Temperatur °C", "Temperatur " + degree + "C"},
      {"Temperatur " + degree + "C", "Temperatur " + degree + "C"},  // an older file, in CP437
      {"Preis in €", "Preis in ?"},                                   // kept as '?', not dropped
  };
  for (const auto& c : cases) {
    Settings read;
    EXPECT_FALSE(ParseConfiguration(Replace(kDefaultFile, "PlotName       :=\r\n", "PlotName       :=" + c.inFile + "\r\n"), read));
    EXPECT_EQ(read.plot.plotName, c.title) << c.inFile;
  }
}

TEST(ConfigurationFile, ValuesGoByPositionNotByKey) {
  // Swapped lines swap values; a changed key text changes nothing; comments anywhere are skipped.
  std::string bytes = Replace(kDefaultFile, "ColorTitle     :=14\r\nColorAxis      :=15\r\n",
                              "ColorAxis      :=15\r\n; a note of mine\r\nColorTitle     :=14\r\n");
  bytes = Replace(bytes, "Marker         :=2", "Whatever it says:=7");
  Settings read;
  EXPECT_FALSE(ParseConfiguration(bytes, read));
  EXPECT_EQ(read.plot.marker, 7);
  EXPECT_EQ(read.plot.colorTitle, 15);
  EXPECT_EQ(read.plot.colorAxis, 14);
}

TEST(ConfigurationFile, ANegativeColourReadsAsALargeUnsignedValueAndIsWrittenSo) {
  Settings read;
  EXPECT_FALSE(ParseConfiguration(Replace(kDefaultFile, "ColorPoint     :=4", "ColorPoint     :=-1"), read));
  EXPECT_EQ(read.plot.colorPoint, 65535);
  EXPECT_NE(FormatConfiguration(read).find("ColorPoint     :=65535\r\n"), std::string::npos);
}

TEST(ConfigurationFile, BlanksAreValuesInTextsAndParity) {
  Settings read;
  std::string bytes = Replace(kDefaultFile, "XaxisName      :=Independent", "XaxisName      :=  Independent");
  bytes = Replace(bytes, "parity    :=N", "parity    := ");
  EXPECT_FALSE(ParseConfiguration(bytes, read));
  EXPECT_EQ(read.plot.xaxisName, "  Independent Variable X");
  EXPECT_EQ(read.printer.parity, ' ');
}

TEST(ConfigurationFile, LongTitlesAreCutToTheirFieldAndLfLineEndsWork) {
  Settings read;
  std::string bytes = Replace(kDefaultFile, "YaxisName      :=Dependent Variable F(X)",
                              "YaxisName      :=" + std::string(70, 'y'));
  std::string lfOnly;
  for (char c : bytes)
    if (c != '\r') lfOnly.push_back(c);
  EXPECT_FALSE(ParseConfiguration(lfOnly, read));
  EXPECT_EQ(read.plot.yaxisName, std::string(60, 'y'));
  EXPECT_EQ(read.printer.wordLength, 8);
}

TEST(ConfigurationFile, ATruncatedFileKeepsTheDefaultsForWhatItLacks) {
  Settings read;
  read.printer.baudRate = 1200;  // stands for a value the file no longer reaches
  const std::string truncated = kDefaultFile.substr(0, kDefaultFile.find("drv :="));
  EXPECT_FALSE(ParseConfiguration(Replace(truncated, "Marker         :=2", "Marker         :=5"), read));
  EXPECT_EQ(read.plot.marker, 5);
  EXPECT_EQ(read.printer.baudRate, 1200);
  EXPECT_FALSE(ParseConfiguration("", read));
}

TEST(ConfigurationFile, AFileEndingRightAfterAMarkerKeepsThatDefault) {
  for (const char* last : {"word lngth:=", "word lngth:=  \r\n"}) {
    Settings read;
    const std::string bytes = kDefaultFile.substr(0, kDefaultFile.find("word lngth:=")) + last;
    EXPECT_FALSE(ParseConfiguration(bytes, read)) << last;
    EXPECT_EQ(read.printer.wordLength, 8) << last;
  }
  Settings read;
  EXPECT_FALSE(ParseConfiguration(kDefaultFile.substr(0, kDefaultFile.find("parity    :=") + 12), read));
  EXPECT_EQ(read.printer.parity, 'N');
}

TEST(ConfigurationFile, AValueThatCannotBeReadNamesItsLineAndText) {
  const struct {
    std::string from, to;
    int line;
    std::string value;
  } cases[] = {
      {"ColorAxis      :=15", "ColorAxis      :=fifteen", 8, "fifteen"},
      {"xm  :=1.0000", "xm  :=1,5", 28, "1,5"},
      {"Marker         :=2", "Marker         :=2x", 6, "2x"},
      {"parity    :=N", "parity    :=", 35, ""},
      {"baud rate :=9600", "baud rate :=99999999999999999999", 34, "99999999999999999999"},
  };
  for (const auto& c : cases) {
    Settings read;
    const auto error = ParseConfiguration(Replace(kDefaultFile, c.from, c.to), read);
    ASSERT_TRUE(error) << c.to;
    EXPECT_EQ(error->line, c.line) << c.to;
    EXPECT_EQ(error->value, c.value) << c.to;
  }
}

class ConfigurationOnDisk : public ::testing::Test {
 protected:
  scenario::TemporaryDirectory directory;
  platform::ScriptedBackend keys;
  platform::Console console{keys};
};

TEST_F(ConfigurationOnDisk, AMissingFileIsWrittenWithDefaultsAndSaid) {
  Settings settings;
  settings.plot.marker = 9;
  LoadConfiguration(console, settings);
  EXPECT_EQ(settings, Settings{});
  EXPECT_EQ(scenario::ReadFileBytes("Quorvel.CFG"), kDefaultFile);
  EXPECT_NE(keys.Transcript().find("ERROR: The configuration file QUORVEL.CFG was not found in\r\n"
                                   "the current default directory.  A new file will be written\r\n"),
            std::string::npos);
}

TEST_F(ConfigurationOnDisk, TheFileIsFoundWhateverTheCaseOfItsName) {
  scenario::WriteFileBytes("QUORVEL.CFG", Replace(kDefaultFile, "Marker         :=2", "Marker         :=4"));
  Settings settings;
  LoadConfiguration(console, settings);
  EXPECT_EQ(settings.plot.marker, 4);
  SaveConfiguration(settings);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);  // no temporary file left
  EXPECT_EQ(scenario::ReadFileBytes("QUORVEL.CFG"), FormatConfiguration(settings));
}

TEST_F(ConfigurationOnDisk, ABadValueIsFatalAndLeavesTheFileAlone) {
  const std::string bytes = Replace(kDefaultFile, "ym  :=1.0000", "ym  :=abc");
  scenario::WriteFileBytes("Quorvel.CFG", bytes);
  Settings settings;
  try {
    LoadConfiguration(console, settings);
    FAIL() << "no fatal error";
  } catch (const platform::Halt& halt) {
    EXPECT_EQ(halt.exitCode, platform::exit_code::kInvalidNumber);
    EXPECT_NE(halt.detail.find("Quorvel.CFG line 29"), std::string::npos) << halt.detail;
    EXPECT_NE(halt.detail.find("\"abc\""), std::string::npos) << halt.detail;
  }
  EXPECT_EQ(scenario::ReadFileBytes("Quorvel.CFG"), bytes);
}

TEST_F(ConfigurationOnDisk, AFailedSaveKeepsTheOldFile) {
  scenario::WriteFileBytes("Quorvel.CFG", kDefaultFile);
  std::filesystem::permissions("Quorvel.CFG", std::filesystem::perms::owner_read);  // read-only: refused
  Settings settings;
  settings.plot.marker = 8;
  EXPECT_THROW(SaveConfiguration(settings), platform::Halt);
  EXPECT_EQ(scenario::ReadFileBytes("Quorvel.CFG"), kDefaultFile);
}

// A file that is there but cannot be read is never taken for a missing one: start-up stops,
// and nothing replaces what the user has.
TEST_F(ConfigurationOnDisk, AFileThatCannotBeReadIsFatalAndLeftAlone) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* detail;
  };
  const std::string longLine = ";\r\n;" + std::string(70000, 'x') + "\r\n" + kDefaultFile;
  const Case cases[] = {
      {"a directory", [] { fs::create_directory("Quorvel.CFG"); }, "ERROR: cannot read Quorvel.CFG: Is a directory"},
      {"an I/O error", [] { fs::create_symlink("/proc/self/mem", "Quorvel.CFG"); },
       "ERROR: cannot read Quorvel.CFG: Input/output error"},
      {"a pipe", [] { ASSERT_EQ(mkfifo("quorvel.cfg", 0600), 0); }, "ERROR: cannot read Quorvel.CFG: not a regular file"},
      {"a line too long", [&] { scenario::WriteFileBytes("Quorvel.CFG", longLine); },
       "ERROR: Quorvel.CFG line 2: the line is longer than 65536 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scenario::TemporaryDirectory fresh;
    c.make();
    const fs::path name = fs::directory_iterator(".")->path().filename();
    const fs::file_type before = fs::symlink_status(name).type();
    Settings settings;
    try {
      LoadConfiguration(console, settings);
      ADD_FAILURE() << "no fatal error";
    } catch (const platform::Halt& halt) {
      EXPECT_EQ(halt.exitCode, platform::exit_code::kDiskRead);
      EXPECT_EQ(halt.detail, c.detail);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
    EXPECT_EQ(fs::symlink_status(name).type(), before);
    if (fs::is_regular_file(fs::symlink_status(name))) {
      EXPECT_EQ(scenario::ReadFileBytes(name), longLine);
    }
  }
}

// Past the 32nd value nothing is read, however long.
TEST_F(ConfigurationOnDisk, WhatFollowsTheLastValueIsNeverRead) {
  scenario::WriteFileBytes("Quorvel.CFG", kDefaultFile + std::string(100000, 'x'));
  Settings settings;
  settings.plot.marker = 9;
  LoadConfiguration(console, settings);
  EXPECT_EQ(settings, Settings{});
}

// The configuration is saved through a link into the file it points to, past a link planted
// at the old fixed temporary name.
TEST_F(ConfigurationOnDisk, SavesGoThroughLinksAndPastPlantedEntries) {
  namespace fs = std::filesystem;
  fs::create_directory("real");
  scenario::WriteFileBytes("real/Quorvel.CFG", kDefaultFile);
  fs::create_symlink("real/Quorvel.CFG", "Quorvel.CFG");
  scenario::WriteFileBytes("VICTIM", "victim");
  fs::create_symlink(fs::absolute("VICTIM"), "Quorvel.CFG.tmp~");
  fs::create_symlink(fs::absolute("VICTIM"), "real/Quorvel.CFG.tmp~");
  Settings settings;
  settings.plot.marker = 7;
  SaveConfiguration(settings);
  EXPECT_TRUE(fs::is_symlink("Quorvel.CFG"));
  EXPECT_EQ(scenario::ReadFileBytes("real/Quorvel.CFG"), FormatConfiguration(settings));
  EXPECT_EQ(scenario::ReadFileBytes("VICTIM"), "victim");
  EXPECT_EQ(std::distance(fs::directory_iterator("real"), {}), 2);
}

}  // namespace
}  // namespace config
