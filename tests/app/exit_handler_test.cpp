/*
 * Runs the program's exit handler on a scripted console and checks what it leaves behind. Each
 * test sets up one condition before the call, such as text on the screen or a break waiting in the
 * keyboard, then passes RunExitHandler a Halt holding the exit code, an optional error location
 * and a cause text. The handler returns to its caller, so the tests read the final screen, the raw
 * transcript, the graphics state and the save counter afterwards.
 */
#include "app/exit_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/text/scripted_backend.h"
#include "support/temporary_directory.h"

namespace app {
namespace {

using ::testing::HasSubstr;

class ExitHandler : public ::testing::Test {
 protected:
  scenario::TemporaryDirectory directory;
  // Console is built from keys and program from console, so the three must stay declared in this
  // order.
  platform::ScriptedBackend keys;
  platform::Console console{keys};
  Program program{console};
};

TEST_F(ExitHandler, AFatalErrorGivesTheReportWithCodeAndLocation) {
  program.console.SetBell(false);  // the report rings whatever the bell setting
  console.Write("a plot was on the screen");
  RunExitHandler(program, platform::Halt{106, platform::ErrorLocation{0x12, 0x0A}, ""});
  const std::string screen = platform::ScreenText(console.Screen());
  // The report holds no two empty rows together, so the first run of three newlines marks its end
  // and drops the blank rest of the screen. Comparing from position 0 also shows that the earlier
  // text is gone.
  EXPECT_EQ(screen.substr(0, screen.find("\n\n\n")),
            "Critical ERROR Code: 106\n"
            "at program location: 0012:000A\n"
            "\n"
            "Quorvel is almost completely Bomb-Proof but a GREMLIN just\n"
            "trashed your work...I hope you saved the data as suggested\n"
            "in: Quorvel.hlp\n"
            "\n"
            "Please note the error conditions and your version number\n"
            "of Quorvel.  Mail to address in file Quorvel.hlp\n"
            "\n" +
                std::string(38, ' ') + "Quorvel by the Quorvel developers\n" + std::string(38, ' ') +
                "made for one careful user at a time\n"
                "\n"
                "Thank YOU for using Quorvel!\n"
                "\n"
                "Configuration Saved");
  // Bells leave no mark on the screen, so they are looked for in the transcript.
  EXPECT_THAT(keys.Transcript(), HasSubstr("\a\aCritical ERROR Code: 106"));
  EXPECT_EQ(program.configurationSaves, 1);
}

TEST_F(ExitHandler, AFatalErrorDuringAPlotIsReportedInTextMode) {
  for (std::string_view driver : platform::kDriverNames) program.graphics.RegisterDriver(driver);
  ASSERT_EQ(program.graphics.Initialise(""), platform::GraphicsResult::Ok);
  // Without this check the later text-mode expectations could pass with no plot ever shown.
  ASSERT_TRUE(console.InGraphicsMode());
  RunExitHandler(program, platform::Halt{200, platform::ErrorLocation{1, 2}, "ERROR: Division by zero"});
  EXPECT_FALSE(console.InGraphicsMode());
  EXPECT_FALSE(program.graphics.InGraphicsMode());
  // The one-line cause takes the report's empty line: the fixed lines keep their rows.
  EXPECT_THAT(platform::ScreenText(console.Screen()),
              HasSubstr("Critical ERROR Code: 200\nat program location: 0001:0002\nERROR: Division by zero\n"
                        "Quorvel is almost completely Bomb-Proof but a GREMLIN just\n"));
}

TEST_F(ExitHandler, AFailedSaveStillEndsAndSaysSo) {
  std::filesystem::create_directory("Quorvel.CFG");  // not a file: it cannot be replaced
  RunExitHandler(program, platform::Halt{});
  const std::string screen = platform::ScreenText(console.Screen());
  EXPECT_THAT(screen, HasSubstr("Thank YOU for using Quorvel!"));
  EXPECT_THAT(screen, HasSubstr("ERROR: Quorvel.CFG not saved: "));
  EXPECT_THAT(screen, ::testing::Not(HasSubstr("Configuration Saved")));
}

TEST_F(ExitHandler, APendingCtrlBreakDoesNotInterruptTheHandler) {
  keys.PressBreak();
  RunExitHandler(program, platform::Halt{platform::exit_code::kCtrlBreak, std::nullopt, ""});
  EXPECT_THAT(platform::ScreenText(console.Screen()), HasSubstr("Configuration Saved"));
}

}  // namespace
}  // namespace app
