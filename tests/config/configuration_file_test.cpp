#include "config/configuration_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/cp437.h"
#include "platform/halt.h"
#include "support/configuration_samples.h"
#include "support/temporary_directory.h"

namespace config {
namespace {

using scenario::kDefaultConfigurationFile;
using scenario::ReplaceOnce;


TEST(ConfigurationFile, DefaultsGiveTheDefaultFileByteForByte) {
  EXPECT_EQ(FormatConfiguration(Settings{}), kDefaultConfigurationFile);
}

TEST(ConfigurationFile, AChangedFileReadsBackUnchanged) {
  Settings changed;
  changed.plot.marker = -3;
  changed.plot.colorGrid = 9;
  changed.plot.plotName = " ";  // a single blank survives
  changed.plot.xaxisName = std::string("Temperatur ") + static_cast<char>(248) + "C";  // code-page bytes
  changed.plot.yaxisName = "\xCF\x84 in \xCE\xBC" "s";  // τ in µs
  changed.printer.xm = 0.5;
  changed.printer.ym = 12.25;
  changed.printer.parity = 'E';
  changed.printer.baudRate = 2400;
  const std::string bytes = FormatConfiguration(changed);
  EXPECT_NE(bytes.find("PlotName       := \r\n"), std::string::npos);
  // Each title in the file as written.
  EXPECT_NE(bytes.find("XaxisName      :=Temperatur \xF8" "C\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("YaxisName      :=\xCF\x84 in \xCE\xBC" "s\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("xm  :=0.5000\r\nym  :=12.2500\r\n"), std::string::npos);
  Settings read;
  EXPECT_FALSE(ParseConfiguration(bytes, read));
  EXPECT_EQ(read, changed);
  EXPECT_EQ(FormatConfiguration(read), bytes);
}

// Titles stay as written through any number of sessions, each reading the file and writing it
// again; the screen shows their code-page form.
TEST(ConfigurationFile, TitlesAreKeptAsWrittenThroughEverySession) {
  const std::string degree(1, static_cast<char>(248));
  const std::string delta = "\xCE\x94";  // Δ
  const struct {
    std::string inFile;
    std::string kept;
    std::string shown;
  } cases[] = {
      {"Temperatur °C", "Temperatur °C", "Temperatur " + degree + "C"},
      {"Temperatur " + degree + "C", "Temperatur " + degree + "C", "Temperatur " + degree + "C"},  // an older file, in CP437
      {"Preis in €", "Preis in €", "Preis in ?"},
      {"τ θ β ∑ Δ", "τ θ β ∑ Δ", "\xE7 ? \xE1 ? ?"},  // the code page has τ and β, not θ, ∑ or Δ
      {"ab\xC3", "ab\xC3", "ab\xC3"},                  // a UTF-8 sequence cut short: code-page bytes
      {"", "", ""},
      {std::string(85, 'x'), std::string(80, 'x'), std::string(80, 'x')},
      {[&] { std::string s; for (int i = 0; i < 85; ++i) s += delta; return s; }(),
       [&] { std::string s; for (int i = 0; i < 80; ++i) s += delta; return s; }(), std::string(80, '?')},  // 80 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inFile);
    std::string bytes = ReplaceOnce(kDefaultConfigurationFile, "PlotName       :=\r\n", "PlotName       :=" + c.inFile + "\r\n");
    for (int session = 1; session <= 3; ++session) {
      Settings read;
      ASSERT_FALSE(ParseConfiguration(bytes, read));
      EXPECT_EQ(read.plot.plotName, c.kept);
      EXPECT_EQ(platform::TextToCp437(read.plot.plotName), c.shown);
      bytes = FormatConfiguration(read);
      EXPECT_NE(bytes.find("PlotName       :=" + c.kept + "\r\n"), std::string::npos);
    }
  }
}

TEST(ConfigurationFile, ValuesGoByPositionNotByKey) {
  // Swapped lines swap values; a changed key text changes nothing; comments anywhere are skipped.
  std::string bytes = ReplaceOnce(kDefaultConfigurationFile, "ColorTitle     :=14\r\nColorAxis      :=15\r\n",
                              "ColorAxis      :=15\r\n; a note of mine\r\nColorTitle     :=14\r\n");
  bytes = ReplaceOnce(bytes, "Marker         :=2", "Whatever it says:=7");
  Settings read;
  EXPECT_FALSE(ParseConfiguration(bytes, read));
  EXPECT_EQ(read.plot.marker, 7);
  EXPECT_EQ(read.plot.colorTitle, 15);
  EXPECT_EQ(read.plot.colorAxis, 14);
}

TEST(ConfigurationFile, ANegativeColourReadsAsALargeUnsignedValueAndIsWrittenSo) {
  Settings read;
  EXPECT_FALSE(ParseConfiguration(ReplaceOnce(kDefaultConfigurationFile, "ColorPoint     :=4", "ColorPoint     :=-1"), read));
  EXPECT_EQ(read.plot.colorPoint, 65535);
  EXPECT_NE(FormatConfiguration(read).find("ColorPoint     :=65535\r\n"), std::string::npos);
}

TEST(ConfigurationFile, BlanksAreValuesInTextsAndParity) {
  Settings read;
  std::string bytes = ReplaceOnce(kDefaultConfigurationFile, "XaxisName      :=Independent", "XaxisName      :=  Independent");
  bytes = ReplaceOnce(bytes, "parity    :=N", "parity    := ");
  EXPECT_FALSE(ParseConfiguration(bytes, read));
  EXPECT_EQ(read.plot.xaxisName, "  Independent Variable X");
  EXPECT_EQ(read.printer.parity, ' ');
}

TEST(ConfigurationFile, LongTitlesAreCutToTheirFieldAndLfLineEndsWork) {
  Settings read;
  std::string bytes = ReplaceOnce(kDefaultConfigurationFile, "YaxisName      :=Dependent Variable F(X)",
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
  const std::string truncated = kDefaultConfigurationFile.substr(0, kDefaultConfigurationFile.find("drv :="));
  EXPECT_FALSE(ParseConfiguration(ReplaceOnce(truncated, "Marker         :=2", "Marker         :=5"), read));
  EXPECT_EQ(read.plot.marker, 5);
  EXPECT_EQ(read.printer.baudRate, 1200);
  EXPECT_FALSE(ParseConfiguration("", read));
}

TEST(ConfigurationFile, AFileEndingRightAfterAMarkerKeepsThatDefault) {
  for (const char* last : {"word lngth:=", "word lngth:=  \r\n"}) {
    Settings read;
    const std::string bytes = kDefaultConfigurationFile.substr(0, kDefaultConfigurationFile.find("word lngth:=")) + last;
    EXPECT_FALSE(ParseConfiguration(bytes, read)) << last;
    EXPECT_EQ(read.printer.wordLength, 8) << last;
  }
  Settings read;
  EXPECT_FALSE(ParseConfiguration(kDefaultConfigurationFile.substr(0, kDefaultConfigurationFile.find("parity    :=") + 12), read));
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
    const auto error = ParseConfiguration(ReplaceOnce(kDefaultConfigurationFile, c.from, c.to), read);
    ASSERT_TRUE(error) << c.to;
    EXPECT_EQ(error->line, c.line) << c.to;
    EXPECT_EQ(error->value, c.value) << c.to;
  }
}

class ConfigurationOnDisk : public ::testing::Test {
 protected:
  scenario::TemporaryDirectory directory;
};

TEST_F(ConfigurationOnDisk, AFailedSaveKeepsTheOldFile) {
  scenario::WriteFileBytes("Quorvel.CFG", kDefaultConfigurationFile);
  std::filesystem::permissions("Quorvel.CFG", std::filesystem::perms::owner_read);  // read-only: refused
  Settings settings;
  settings.plot.marker = 8;
  EXPECT_THROW(SaveConfiguration(settings), platform::Halt);
  EXPECT_EQ(scenario::ReadFileBytes("Quorvel.CFG"), kDefaultConfigurationFile);
}

// The configuration is saved through a link into the file it points to, past a link planted
// at the old fixed temporary name.
TEST_F(ConfigurationOnDisk, SavesGoThroughLinksAndPastPlantedEntries) {
  namespace fs = std::filesystem;
  fs::create_directory("real");
  scenario::WriteFileBytes("real/Quorvel.CFG", kDefaultConfigurationFile);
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
