// One whole session (load, statistics, fit, interpolation, plot, listing, save, Quit) under the
// locales a user's desktop may set, the global C locale switched to each in turn: every screen,
// every file and every picture is the same as under C. The locales are made by localedef into a
// private directory (QUORVEL_TEST_LOCPATH); without it the test is skipped.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "format/number_format.h"
#include "format/number_parsing.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

// The global locale for one scope, put back to C afterwards.
class GlobalLocale {
 public:
  explicit GlobalLocale(const std::string& name) { active_ = std::setlocale(LC_ALL, name.c_str()) != nullptr; }
  ~GlobalLocale() { std::setlocale(LC_ALL, "C"); }
  GlobalLocale(const GlobalLocale&) = delete;
  GlobalLocale& operator=(const GlobalLocale&) = delete;
  bool Active() const { return active_; }

 private:
  bool active_ = false;
};

bool HaveTestLocales() {
  const char* path = std::getenv("QUORVEL_TEST_LOCPATH");
  if (path == nullptr || *path == '\0') return false;
  setenv("LOCPATH", path, 1);
  return true;
}

struct SessionResult {
  std::string transcript;  // everything written to the console
  std::vector<std::string> files;
  std::vector<std::vector<uint8_t>> pictures;
};

const char* const kFiles[] = {"session.dat", "LPT1.PRN", "Quorvel.CFG"};

// Keyboard points, then the cubic sample and a column file, the calculations, the plot, the
// listing, the save and Quit.
SessionResult RunSession() {
  Scenario s;
  WriteFileBytes(s.directory.Path() / "cubic.dat", ReadFileBytes(QUORVEL_SOURCE_DIR "/share/samples/cubic.dat"));
  WriteFileBytes(s.directory.Path() / "points.csv", "x,y\r\n0.5,2.25\r\n1.5,-4.125\r\n2.5,6e-3\r\n3.25,1E+2\r\n");
  SessionResult result;
  s.program.keepFinishedPlot = [&](const platform::Framebuffer& fb) {
    result.pictures.emplace_back(fb.Row(0), fb.Row(0) + fb.Width() * fb.Height());
    return std::string();
  };
  s.Type("\rK\r0.5\r-1.25\ry2.75\r3e-2\rn");         // typed numbers
  s.Type("Fpoints.csv\rn" "CS\r" "GB12.5\rG\r");      // a column file, statistics, its band plot
  s.Type("Fcubic\rn" "CS\r" "CL3\rN" "CIM1.25\rY-0.375\rN");  // the sample, a fit, interpolation
  s.Type("GH3\rTPfit\rGNY-4\r3.5\rY-40\r40\r");         // its plot with chosen limits
  s.Type("\rP" "Ssession\r" "Q");
  s.Run();
  EXPECT_TRUE(s.ended);
  // The free memory the main screen reports is the machine's, not the session's.
  result.transcript = std::regex_replace(s.Transcript(), std::regex("Free Memory = [0-9]+"), "Free Memory = N");
  for (const char* name : kFiles) result.files.push_back(s.File(name));
  return result;
}

TEST(LocaleSession, EveryLocaleShowsAndWritesWhatCShows) {
  if (!HaveTestLocales()) GTEST_SKIP() << "QUORVEL_TEST_LOCPATH names no locales";
  const SessionResult c = RunSession();
  ASSERT_FALSE(c.pictures.empty());
  ASSERT_NE(c.files[0].find("E+0000"), std::string::npos);  // the save holds the numbers
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8", "C"}) {
    GlobalLocale locale(name);
    ASSERT_TRUE(locale.Active()) << name << " is not among the test's locales";
    ASSERT_STREQ(std::localeconv()->decimal_point, name[0] == 'C' ? "." : ",");
    const SessionResult other = RunSession();
    EXPECT_EQ(other.transcript, c.transcript) << name;
    for (size_t i = 0; i < other.files.size(); ++i) EXPECT_EQ(other.files[i], c.files[i]) << name << ": " << kFiles[i];
    EXPECT_EQ(other.pictures, c.pictures) << name;
  }
}

// The conversions themselves, under a locale whose decimal sign is a comma.
TEST(LocaleSession, NumberConversionsIgnoreTheDecimalComma) {
  if (!HaveTestLocales()) GTEST_SKIP() << "QUORVEL_TEST_LOCPATH names no locales";
  GlobalLocale locale("de_DE.UTF-8");
  ASSERT_TRUE(locale.Active());
  EXPECT_EQ(format::FormatFixed(1.0, 0, 4), "1.0000");
  EXPECT_EQ(format::Sci17(-1234.5678), "-1.23456780E+0003");
  EXPECT_EQ(format::Sci23(0.1), " 1.00000000000000E-0001");
  EXPECT_EQ(format::ParseReal("2.5"), 2.5);
  EXPECT_FALSE(format::ParseReal("2,5"));
  EXPECT_EQ(format::ParseReal("2,5", ','), 2.5);
}

}  // namespace
}  // namespace scenario
