// A user's sessions with the spine of the program: start-up, keyboard entry, the main
// loop's commands, the bell, and the ways the program ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "config/configuration_file.h"
#include "platform/halt.h"
#include "platform/text/key_codes.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char kNoData[] = "ERROR: You must first enter X and F(x) data";

TEST(StartUp, TheTermsScreenWaitsAndEnterShowsTheMainScreen) {
  Scenario s;
  s.Type("\r");
  s.Run();
  EXPECT_EQ(s.Row(1), "KbdInput  FileInput  Edit  Calculate  Graph  Save  Print  Help  Dir  Bell Quit");
  EXPECT_EQ(s.console.Screen().At(1, 1).attr, 0x1F);  // white on blue
  EXPECT_THAT(s.Row(12), ::testing::StartsWith(std::string(19, ' ') + "Quorvel Ver: 2.51 Free Memory = "));
  EXPECT_THAT(s.Row(12), ::testing::EndsWith(" bytes"));
  EXPECT_THAT(s.Row(13), ::testing::StartsWith(std::string(8, ' ') + "Press"));
  EXPECT_EQ(s.Row(14), "");  // the notice is one line: it fits between column 9 and the edge
  EXPECT_TRUE(s.HasFile("Quorvel.CFG"));  // written at once when it was missing
}

TEST(StartUp, TheKeyThatDismissesTheTermsScreenIsTheFirstCommand) {
  Scenario s;
  s.Type("K");
  s.Run();
  EXPECT_THAT(s.Screen(), HasSubstr("[A]utomatic=C/R or [M]anual Sequence, [O]ne Variable, [Q]uit!"));
}

TEST(StartUp, TheTermsScreenHasItsBarsAndStatusLine) {
  Scenario s;
  s.Run();
  EXPECT_EQ(s.Row(1), std::string(80, static_cast<char>(219)));
  EXPECT_EQ(s.Row(25), "HIT RETURN FOR COMMAND MENU");
  EXPECT_EQ(s.console.Screen().At(1, 25).attr & 0x0F, 12);
}

struct EntryCase {
  const char* name;
  const char* keys;
  int count;
  bool present;
  std::vector<std::pair<double, double>> points;
  std::vector<std::string> screenHas;
  std::vector<std::string> screenLacks;
};

class KeyboardEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(KeyboardEntry, EntersThePoints) {
  const EntryCase& c = GetParam();
  Scenario s;
  s.Type(std::string("\rK") + c.keys);
  s.Run();
  const auto& data = s.session.Data();
  EXPECT_EQ(data.count, c.count);
  EXPECT_EQ(data.present, c.present);
  for (size_t i = 0; i < c.points.size(); ++i) {
    EXPECT_EQ(data.x[i + 1], c.points[i].first) << "point " << i + 1;
    EXPECT_EQ(data.f[i + 1], c.points[i].second) << "point " << i + 1;
  }
  for (const auto& text : c.screenHas) EXPECT_THAT(s.Screen(), HasSubstr(text));
  for (const auto& text : c.screenLacks) EXPECT_THAT(s.Screen(), Not(HasSubstr(text)));
  EXPECT_EQ(s.Row(25), "HIT RETURN FOR COMMAND MENU");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KeyboardEntry,
    ::testing::Values(
        EntryCase{"EnterMeansAutomatic", "\r1\r2\ry3\r4.5\rn", 2, true, {{1, 2}, {3, 4.5}},
                  {"[Q]uit! A", "Enter X[   1] = 1  Enter Fx[   1] = 2", "Enter X[   2] = 3  Enter Fx[   2] = 4.5",
                   "Total points entered = 2"},
                  {"Enter More Data"}},
        EntryCase{"EscAnswersNo", "a5\r6\r\x1b", 1, true, {{5, 6}}, {"Total points entered = 1"}, {}},
        EntryCase{"OneVariable", "o7\r\r8\r\r9\rN", 3, true, {{1, 7}, {2, 8}, {3, 9}},
                  {"Enter Fx[   3] = 9", "Total points entered = 3"}, {}},
        EntryCase{"ManualWithAGap", "M1\r1\r1\r2\r2\r2\r4\r4\r4\r0\r", 4, true, {{1, 1}, {2, 2}, {0, 0}, {4, 4}},
                  {"CAUTION: Points can be entered in any order 1,2,4,3,6,5....but",
                   "make sure that all points between the first and last are input",
                   "CAUTION: You have left 1 points undefined",
                   "Use [E]dit to insure that no points are left undefined", "Total points entered = 4",
                   "Enter X[   4] = 4  Enter Fx[   4] = 4"},
                  {}},
        EntryCase{"ManualRepeatedPoint", "M1\r1\r1\r2\r2\r2\r2\r3\r3\r0\r", 2, true, {{1, 1}, {3, 3}},
                  {"CAUTION: You have left 1 points undefined", "Total points entered = 2"}, {}},
        EntryCase{"ManualStoppedAtOnce", "M0\r", 0, false, {},
                  {"Total points entered = 0"}, {"You have left"}},
        EntryCase{"ManualPointNumberOutOfRange", "M513\r-1\r1\r5\r6\r0\r", 1, true, {{5, 6}},
                  {"Total points entered = 1"}, {"513", "-1\n"}},
        EntryCase{"QuitMode", "q", 0, false, {}, {"[Q]uit! Q", "Total points entered = 0"}, {}},
        EntryCase{"RefusedModeKey", "x5A1\r2\rN", 1, true, {{1, 2}}, {"[Q]uit! A\n"}, {"[Q]uit! x", "[Q]uit! 5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardEntryLimit, AutomaticEntryStopsAfterPoint512WhateverTheAnswer) {
  Scenario s;
  std::string keys = "\rK\r";
  for (int i = 1; i <= 512; ++i) keys += std::to_string(i) + "\r" + std::to_string(2 * i) + "\ry";
  s.Type(keys);
  s.Run();
  EXPECT_EQ(s.session.Data().count, 512);
  EXPECT_EQ(s.session.Data().f[512], 1024.0);
  EXPECT_THAT(s.Screen(), HasSubstr("Total points entered = 512"));
  EXPECT_THAT(s.Screen(), Not(HasSubstr("Enter More Data")));
}

TEST(KeyboardEntryEsc, EscAtTheModePromptLeavesEarlierDataPresentButEmpty) {
  Scenario s;
  s.Type("\rK\r1\r2\rN\rK\x1b");
  s.Run();
  EXPECT_EQ(s.session.Data().count, 0);
  EXPECT_TRUE(s.session.Data().present);
  EXPECT_EQ(s.session.Data().x[1], 0.0);  // cleared before entry began
  EXPECT_THAT(s.Screen(), Not(HasSubstr("Total points entered")));
}

TEST(MainLoop, DataCommandsWithoutDataShowTheNoDataMessage) {
  for (const char* key : {"E", "C", "G", "S", "P", "e"}) {
    Scenario s;
    s.Type(std::string("\r") + key);
    s.Run();
    EXPECT_EQ(s.Row(1), kNoData) << key;
    EXPECT_THAT(s.Transcript(), HasSubstr(std::string("\a\a") + kNoData + " ")) << key;
    EXPECT_FALSE(s.session.Overlay().fitValid);
  }
}

TEST(MainLoop, EnterAndEscOnlyRedrawTheMainScreen) {
  for (const char* key : {"\r", "\x1b"}) {
    Scenario s;
    s.Type(std::string("\rK\r1\r2\rN") + key);
    s.Run();
    EXPECT_EQ(s.Row(1), "KbdInput  FileInput  Edit  Calculate  Graph  Save  Print  Help  Dir  Bell Quit");
    EXPECT_THAT(s.Row(12), HasSubstr("Quorvel Ver: 2.51"));
    EXPECT_EQ(s.session.Data().count, 1);
    EXPECT_TRUE(s.session.Data().present);
    EXPECT_EQ(s.keys.BellCount(), 0);
  }
}

TEST(MainLoop, AnExtendedKeyRunsTheCommandOfItsSecondCode) {
  Scenario s;
  s.Type("\r");
  s.Press(platform::keys::kLeft);  // 0 (a bell), then scan code 75: 'K'
  s.Run();
  EXPECT_THAT(s.Screen(), HasSubstr("[A]utomatic=C/R"));
  EXPECT_EQ(s.keys.BellCount(), 2);
}

TEST(MainLoop, AnyOtherKeyOnlySoundsTheBell) {
  Scenario s;
  s.Type("\rZ");
  s.Run();
  EXPECT_EQ(s.keys.BellCount(), 2);
  EXPECT_EQ(s.Row(1), "KbdInput  FileInput  Edit  Calculate  Graph  Save  Print  Help  Dir  Bell Quit");
}

TEST(MainLoop, TheBellTogglesOffAndBackOn) {
  Scenario s;
  s.Type("\rBZB");  // off; a wrong key (silent now); on again
  s.Run();
  EXPECT_TRUE(s.program.console.BellOn());
  EXPECT_EQ(s.program.console.AlertSequence(), "\a\a");
  const std::string& t = s.Transcript();
  const size_t off = t.find("Bell now OFF");
  const size_t on = t.find("Bell now ON");
  ASSERT_NE(off, std::string::npos);
  ASSERT_NE(on, std::string::npos);
  EXPECT_EQ(t.find('\a', off), on + 11);  // no BEL from "OFF" until the two after "ON"
  EXPECT_EQ(t.substr(on, 13), "Bell now ON\a\a");
  EXPECT_GE(s.keys.NowMilliseconds(), 2000);  // a second's pause each time
  EXPECT_EQ(s.Row(1), "KbdInput  FileInput  Edit  Calculate  Graph  Save  Print  Help  Dir  Bell Quit");
}

TEST(Ending, QuitSavesTwiceAndLeavesTheClosingLines) {
  Scenario s;
  s.Type("\rQ");
  EXPECT_TRUE(s.Run());
  EXPECT_THAT(s.Transcript(), HasSubstr("Thank you for using Quorvel...TERMINATING!"));
  EXPECT_EQ(s.Screen(), "\nThank YOU for using Quorvel!\n\nConfiguration Saved\n" + std::string(21, '\n'));
  EXPECT_EQ(s.program.configurationSaves, 2);
  EXPECT_EQ(s.File("Quorvel.CFG").substr(0, 40), ";This is the Quorvel Configuration File\r");
}

TEST(Ending, CtrlBreakAtAPromptEndsThroughTheExitHandler) {
  Scenario s;
  s.Type("\rK\r12");
  s.Break();
  EXPECT_TRUE(s.Run());
  EXPECT_EQ(s.Screen(),
            "TERMINATING DUE TO USER CTRL-BREAK\n\nThank YOU for using Quorvel!\n\nConfiguration Saved\n" +
                std::string(20, '\n'));
  EXPECT_EQ(s.program.configurationSaves, 1);
  EXPECT_EQ(s.end.exitStatus, app::kProgramEnded);  // however the program ends once started
  EXPECT_EQ(s.end.failure, "");
}

// The two ends that are failures end with status 1 and say why: the fatal error report, and a
// configuration that could not be saved.
TEST(Ending, AFatalErrorOrAnUnsavedConfigurationEndsWithStatusOne) {
  Scenario fatal;
  fatal.program.showInterpolationGraph = [](app::Program&, app::Session&) -> plot::GraphOutcome {
    platform::FatalError(platform::exit_code::kFloatOverflow, "ERROR: Floating point overflow");
  };
  fatal.Type(EnterPairs({{1, 2}, {2, 4}}) + "CL1\r\r\rCIG");
  EXPECT_TRUE(fatal.Run());
  EXPECT_THAT(fatal.Screen(), HasSubstr("Critical ERROR Code: 205"));
  EXPECT_EQ(fatal.end.exitStatus, app::kEndedBadly);
  EXPECT_EQ(fatal.end.failure, "ERROR: Floating point overflow (Critical ERROR Code: 205)");

  Scenario unsaved;  // read at the start, refused at the end
  unsaved.Type("\rQ");
  WriteFileBytes("Quorvel.CFG", config::FormatConfiguration(config::Settings{}));
  std::filesystem::permissions("Quorvel.CFG", std::filesystem::perms::owner_read);
  EXPECT_TRUE(unsaved.Run());
  EXPECT_EQ(unsaved.end.exitStatus, app::kEndedBadly);
  EXPECT_THAT(unsaved.end.failure, HasSubstr("Quorvel.CFG not saved: "));
}

TEST(Ending, AnUnreadableConfigurationStopsStartUpAndIsLeftAlone) {
  Scenario s;
  const std::string bad = ";x\r\nMarker :=two\r\n";
  WriteFileBytes("Quorvel.CFG", bad);
  EXPECT_TRUE(s.Run());
  // The program could not start: status 1, where it stopped on the screen, and the cause once,
  // in one line for standard error.
  EXPECT_THAT(s.Screen(), HasSubstr("Runtime error 106 at "));
  EXPECT_THAT(s.Screen(), Not(HasSubstr("cannot read")));
  EXPECT_EQ(s.end.exitStatus, app::kCouldNotStart);
  EXPECT_EQ(s.end.failure, "ERROR: Quorvel.CFG line 2: cannot read \"two\" as a value");
  EXPECT_EQ(s.File("Quorvel.CFG"), bad);
  EXPECT_EQ(s.program.configurationSaves, 0);
}

// There but not readable is not missing: no defaults, no save over it at the end.
TEST(Ending, AConfigurationThatCannotBeReadStopsStartUpAndIsLeftAlone) {
  Scenario directory;
  std::filesystem::create_directory("Quorvel.CFG");
  EXPECT_TRUE(directory.Run());
  EXPECT_THAT(directory.Screen(), HasSubstr("Runtime error 100 at "));
  EXPECT_EQ(directory.end.failure, "ERROR: cannot read Quorvel.CFG: Is a directory");
  EXPECT_TRUE(std::filesystem::is_empty("Quorvel.CFG"));
  EXPECT_EQ(directory.program.configurationSaves, 0);

  Scenario ioError;  // opens, but the first read fails
  std::filesystem::create_symlink("/proc/self/mem", "Quorvel.CFG");
  EXPECT_TRUE(ioError.Run());
  EXPECT_EQ(ioError.end.failure, "ERROR: cannot read Quorvel.CFG: Input/output error");
  EXPECT_EQ(std::filesystem::read_symlink("Quorvel.CFG"), "/proc/self/mem");
  EXPECT_EQ(ioError.program.configurationSaves, 0);

  Scenario longLine;
  const std::string bytes = ";\r\n" + std::string(100000, ';') + "\r\nMarker :=5\r\n";
  WriteFileBytes("Quorvel.CFG", bytes);
  longLine.Type("\rQ");
  EXPECT_TRUE(longLine.Run());
  EXPECT_EQ(longLine.end.failure, "ERROR: Quorvel.CFG line 2: the line is longer than 65536 characters");
  EXPECT_EQ(longLine.File("Quorvel.CFG"), bytes);
  EXPECT_EQ(longLine.program.configurationSaves, 0);
}

TEST(Ending, ATruncatedConfigurationKeepsDefaultsAndIsCompletedAtExit) {
  Scenario s;
  WriteFileBytes("Quorvel.CFG", ";x\r\nMarker:=5\r\nColorTitle:=9\r\n");
  s.Type("\rQ");
  EXPECT_TRUE(s.Run());
  EXPECT_EQ(s.program.settings.plot.marker, 5);
  EXPECT_EQ(s.program.settings.plot.colorTitle, 9);
  EXPECT_EQ(s.program.settings.printer.baudRate, 9600);
  EXPECT_THAT(s.File("Quorvel.CFG"), HasSubstr("ColorTitle     :=9\r\nColorAxis      :=15\r\n"));
}

TEST(Ending, AMissingGraphicsDriverStopsStartUpBeforeAnyFileIsWritten) {
  platform::GraphicsHardware hardware;
  hardware.missingDrivers = {"EGAVGA"};
  Scenario s(16, hardware);
  s.Type("\r");
  EXPECT_TRUE(s.Run());
  const std::string screen = s.Screen();
  EXPECT_THAT(screen, ::testing::StartsWith("Missing EGAVGA.BGI Driver:"));
  EXPECT_THAT(screen, HasSubstr("\n\nProgram Terminating!\n"));
  EXPECT_FALSE(s.HasFile("Quorvel.CFG"));
  EXPECT_EQ(s.program.configurationSaves, 0);
}

TEST(Monochrome, NoColoursAreSetAndTheMenuLineScreenIsTheWholeScreen) {
  Scenario s(2);
  s.Type("\rE");
  s.Run();
  EXPECT_FALSE(s.program.preferences.colorDisplay);
  EXPECT_EQ(s.Row(1), kNoData);
  const auto& screen = s.console.Screen();
  EXPECT_EQ(screen.Window(), platform::WindowRect{});
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(screen.At(column, row).attr, 0x07) << row << "," << column;
}

}  // namespace
}  // namespace scenario
