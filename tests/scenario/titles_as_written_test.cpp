// Titles as the user wrote them, through sessions that read Quorvel.CFG and write it again at
// Quit: the file keeps their bytes, whatever the code page can show; the screen and the plot
// show their code-page form, '?' where it has no character.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configuration_file.h"
#include "platform/cp437.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;

const std::string kDegree(1, static_cast<char>(248));

std::string ConfigurationWithTitle(const std::string& title) {
  config::Settings settings;
  settings.plot.plotName = title;
  settings.plot.yaxisName = "Temperatur \xC2\xB0" "C";  // °C
  return config::FormatConfiguration(settings);
}

struct Session {
  std::string configuration;  // Quorvel.CFG after the session
  std::string screen;
  std::vector<uint8_t> plot;  // the graphics screen, when the session plots
  bool ended = false;         // the session ended (Quit) rather than ran out of keys
};

Session RunSession(const std::string& configuration, const std::string& keys) {
  Scenario s;
  WriteFileBytes(s.directory.Path() / config::kConfigurationFileName, configuration);
  s.Type(keys);
  Session session{"", "", {}, s.Run()};
  session.configuration = s.File(config::kConfigurationFileName);
  session.screen = s.Screen();
  const platform::Framebuffer& fb = s.program.framebuffer;
  session.plot.assign(fb.Row(0), fb.Row(0) + fb.Width() * fb.Height());
  return session;
}

struct TitleCase {
  const char* name;
  std::string written;  // the title in Quorvel.CFG
  std::string shown;    // its code-page form
};

class TitlesAsWritten : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitlesAsWritten, SurviveEverySessionByteForByte) {
  const TitleCase& c = GetParam();
  const std::string original = ConfigurationWithTitle(c.written);
  std::string configuration = original;
  const std::string keySessions[] = {
      "\rQ",                                        // start and Quit
      EnterPairs({{1, 1}, {2, 4}}) + "G\r\r\rQ",    // a plot
      EnterPairs({{1, 1}}) + "GTP\rQQ",              // the title opened for editing, left as it is
  };
  for (const std::string& keys : keySessions) {
    const Session session = RunSession(configuration, keys);
    EXPECT_TRUE(session.ended) << keys;
    EXPECT_EQ(session.configuration, original) << keys;
    configuration = session.configuration;
  }
  // The editor shows the code-page form.
  const Session editing = RunSession(original, EnterPairs({{1, 1}}) + "GTP");
  EXPECT_THAT(editing.screen, HasSubstr(c.shown));
  // An added character: the title as written with it, in UTF-8.
  const Session added = RunSession(original, EnterPairs({{1, 1}}) + "GTP!\x82\rQQ");
  EXPECT_TRUE(added.ended);
  EXPECT_EQ(added.configuration, ConfigurationWithTitle(platform::TextToUtf8(c.written) + "!\xC3\xA9"));
}

TEST_P(TitlesAsWritten, ThePlotShowsTheCodePageForm) {
  const TitleCase& c = GetParam();
  const std::string plot = EnterPairs({{1, 1}, {2, 4}}) + "G\r\r";
  const Session written = RunSession(ConfigurationWithTitle(c.written), plot);
  const Session codePage = RunSession(ConfigurationWithTitle(platform::Cp437ToUtf8(c.shown)), plot);
  EXPECT_EQ(written.plot, codePage.plot);
  EXPECT_NE(written.plot, RunSession(ConfigurationWithTitle("other"), plot).plot);
}

// A data file's heading, listed as the file is loaded: its code-page form, 40 characters.
TEST_P(TitlesAsWritten, ADataFileHeadingIsListedInItsCodePageForm) {
  const TitleCase& c = GetParam();
  Scenario s;
  WriteFileBytes(s.directory.Path() / "heading.dat", "  1 = Total number of data points\r\n" + c.written + "\r\n  1 1 2\r\n");
  s.Type("\rFheading\ry");
  s.Run();
  EXPECT_EQ(s.session.Data().count, 1);
  EXPECT_THAT(s.Screen(), HasSubstr("\n" + c.shown + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitlesAsWritten,
    ::testing::Values(
        TitleCase{"GreekAndMaths", "\xCF\x84, \xCE\xB8, \xCE\xB2, \xE2\x88\x91, \xCE\x94",  // τ, θ, β, ∑, Δ
                  "\xE7, ?, \xE1, ?, ?"},
        TitleCase{"Accents", "Temp\xC3\xA9rature \xE2\x82\xAC", "Temp\x82rature ?"},  // é, €
        TitleCase{"CodePageBytes", "T(" + kDegree + "C) \xE0", "T(" + kDegree + "C) \xE0"},  // an older file
        TitleCase{"Ascii", "Run 7", "Run 7"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
