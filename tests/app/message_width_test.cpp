// Every one-line message the program writes fits the row it is written on, built with the
// longest file names and reasons the program accepts: a message that reached the row's last
// column would move the cursor onto the next row (and in the bottom row scroll the screen).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/calculate_menu.h"
#include "app/exit_handler.h"
#include "app/fit_report.h"
#include "app/help_viewer.h"
#include "app/interpolation_dialog.h"
#include "app/screens.h"
#include "app/smoothing_dialog.h"
#include "app/statistics_report.h"
#include "console/directory_listing.h"
#include "console/prompted_input.h"
#include "data/data_file.h"
#include "data/data_listing_print.h"
#include "format/number_format.h"
#include "format/text_fitting.h"
#include "model/fit_model.h"
#include "platform/raster/graphics.h"

namespace app {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

// One row of output to be measured. The builders below collect these, and a single test checks
// them all against the row width.
struct Message {
  std::string what;
  int column;        // where its first character goes
  std::string text;  // with whatever the program writes after it on the same row
};

// File names are typed as lines of up to 255 characters.
const std::string kLongestName = "d:\\" + std::string(248, 'n') + ".dat";
// Paths from the system (a help file found, a resolved data file) can be as long as it allows.
const std::string kLongestPath = "/" + std::string(4094, 'p');

// Tries error codes 0 to 255 and keeps the longest text. Each text is copied into a string before
// the next strerror call, which may reuse its buffer.
std::string LongestSystemText() {
  std::string longest;
  for (int code = 0; code < 256; ++code) {
    const std::string text = std::strerror(code);
    if (text.size() > longest.size()) longest = text;
  }
  return longest;
}

// The system's words about a failed file operation: what failed, the path and why.
std::string LongestSystemReason() { return "cannot replace " + kLongestPath + ": " + LongestSystemText(); }

// Each kind of bad data file, with a line number and a quoted field as long as can be.
std::vector<std::string> LongestDataFileErrors() {
  // 300 control characters make a field that is neither a number nor short enough to be quoted
  // whole in one row.
  const std::string garbage(300, '\x1b');
  const std::string farLine(1000000, '\n');
  // Each entry breaks a different part of the format: the count, a point's number, its X, its F,
  // or the presence of these. Leading zeros lengthen a field without changing its value, so 300
  // zeros and 513 still mean point 513, beyond the count of 512.
  const std::vector<std::string> files = {
      garbage + "\r\n",
      "+" + std::string(300, '0') + "999\r\nh\r\n",
      "\r\n",
      "512\r\nh\r\n" + farLine + garbage + " 1 2\r\n",
      "512\r\nh\r\n" + farLine + std::string(300, '0') + "513 1 2\r\n",
      "512\r\nh\r\n" + farLine + "1 " + garbage + " 2\r\n",
      "512\r\nh\r\n" + farLine + "1 1 " + garbage + "\r\n",
      "512\r\nh\r\n" + farLine + "1\r\n",
      "512\r\nh\r\n" + farLine + "1 1\r\n",
      "512\r\nh\r\n" + farLine,
  };
  std::vector<std::string> errors;
  for (const std::string& bytes : files) {
    const data::DataFileContents contents = data::ParseDataFile(bytes);
    EXPECT_TRUE(contents.error.has_value());
    // EXPECT_TRUE does not stop the function, so this check keeps an absent error from being
    // dereferenced.
    if (contents.error) {
      errors.push_back(data::ErrorMessage(data::LoadErrorText(kLongestName, *contents.error), kLongestName));
    }
  }
  return errors;
}

// The long name has 255 characters and the size is the largest 64-bit number, 20 digits. The same
// entry is listed as a file and as a directory, since the two may be laid out differently, and a
// short name is measured beside them.
std::vector<Message> DirectoryMessages() {
  platform::DirectoryEntry file{std::string(250, 'n') + "." + std::string(4, 'e'), 0,
                                std::numeric_limits<uint64_t>::max(), {2099, 12, 31, 23, 59}};
  platform::DirectoryEntry directory = file;
  directory.attributes = platform::attribute::kDirectory;
  platform::DirectoryEntry shortName{"DATA.DAT", 0, 1234, {1994, 7, 5, 15, 7}};
  return {
      {"Dir entry of a file", 1, console::FormatDirEntry(file)},
      {"Dir entry of a directory", 1, console::FormatDirEntry(directory)},
      {"Dir entry of an 8.3 file", 1, console::FormatDirEntry(shortName)},
      {"Dir change", 1, console::ChangedPathMessage(kLongestName)},
  };
}

std::vector<Message> DataFileMessages() {
  // The O after the question is the typed answer, which shares its row and so counts toward the
  // width.
  std::vector<Message> messages = {
      {"overwrite question and its answer", 1, data::OverwriteQuestion(kLongestName) + "O"},
      {"saved", 1, data::SavedMessage(kLongestName)},
      {"reading", 1, data::ReadingMessage(kLongestName)},
      {"wildcard in a name to save",
       1, data::ErrorMessage("cannot create " + kLongestName + ": a file name may not contain * or ?", kLongestName)},
      {"system error of a save or load", 1, data::ErrorMessage(LongestSystemReason(), {})},
      {"header shown before the listed points", 1, std::string(40, 'h')},
      {"listing print failure", 1, data::PrinterFailureMessage(LongestSystemReason())},
  };
  for (const std::string& error : LongestDataFileErrors()) messages.push_back({"bad data file", 1, error});
  return messages;
}

// Texts given here as literals are measured as they stand here. If the program's wording changes,
// the literal has to be changed with it, or the test goes on measuring the old text. Variable
// parts are filled with extremes, such as the 19 digits of the largest signed 64-bit number for
// the free memory.
std::vector<Message> ShellMessages() {
  std::vector<Message> messages = {
      {"menu bar", 1, kMenuBar},
      {"main screen version", 20, "Quorvel Ver: " + std::string(kVersion) + " Free Memory = " +
                                      std::to_string(std::numeric_limits<int64_t>::max()) + " bytes"},
      {"main screen notice", 9, "Press the first letter of a command; Enter or Esc shows this screen."},
      {"no data", 1, "ERROR: You must first enter X and F(x) data "},
      {"status line", 1, "HIT RETURN FOR COMMAND MENU"},
      {"bell", 1, "Bell now OFF"},
      {"quit", 1, "Thank you for using Quorvel...TERMINATING!"},
      {"help not found", 1, "HELP  file not found!"},
      {"help path question", 1, "Enter new path d:\\path\\QUORVEL.HLP : "},
      {"help unreadable", 1, UnreadableHelpMessage(kLongestPath)},
      {"help pause", 1, "- more? -"},
      {"configuration missing", 1, "ERROR: The configuration file QUORVEL.CFG was not found in"},
      {"configuration missing", 1, "the current default directory.  A new file will be written"},
      {"Ctrl-Break", 1, "TERMINATING DUE TO USER CTRL-BREAK"},
      {"fatal report code", 1, "Critical ERROR Code: -32768"},
      {"fatal report location", 1, "at program location: FFFF:FFFF"},
      {"fatal report cause", 1, CauseLine("ERROR: Quorvel.CFG not saved: " + LongestSystemReason())},
      {"start-up failure", 1, "Runtime error -32768 at FFFF:FFFF."},
      {"closing line", 1, "Thank YOU for using Quorvel!"},
      {"configuration saved", 1, "Configuration Saved"},
      {"calculate menu", 1, std::string(kCalculateMenu)},
      {"fit order", 1, "LsqFit Order?, 0 to end: " + std::string(console::kMaxNumberText, '9')},
      {"fit order limit", 1, "Error: max LsqFit poly order = " + format::FormatInteger(kMaxFitOrder)},
      {"smoothing question", 1, "Smooth X, F(X), Both, or None? B"},
      {"interpolation question", 1, "Manual or Graphical Interpolation? G"},
      {"no fit", 1, "ERROR: You must first run the LsqFit option"},
  };
  // Measures the line with the error text of each result code from -1 down to -7, since those
  // texts differ in length.
  for (int code = -1; code >= -7; --code) {
    const auto result = static_cast<platform::GraphicsResult>(code);
    messages.push_back(
        {"driver registration", 1, "Missing EGAVGA.BGI Driver:" + std::string(platform::GraphicsErrorText(result))});
  }
  return messages;
}

// The model is filled by hand, not solved, so that each number prints at full width: a minus sign
// where one can occur and a three-digit exponent.
std::vector<Message> NumericMessages() {
  numeric::FitModel fit;
  fit.termCount = numeric::kMaxTerms;
  // coef and coefError are indexed from 1, powerCoef and powerError from 0, hence the j - 1.
  for (int j = 1; j <= fit.termCount; ++j) {
    fit.coef[j] = -1.7e308;
    fit.coefError[j] = 1.7e308;
    fit.powerCoef[static_cast<size_t>(j - 1)] = -1.7e308;
    fit.powerError[static_cast<size_t>(j - 1)] = 1.7e308;
  }
  fit.Xavg = fit.Favg = -1.7e308;
  fit.correlation = -1.0;
  fit.calc[1] = -1.7e308;
  fit.residual[1] = 1.7e308;
  data::DataSet points;
  points.count = data::kMaxPoints;
  points.x[1] = -1.7e308;
  // A tiny measured value against a calculated -1.7e308 makes the ratio about 1.7e608, beyond the
  // double range, so the error column is tested at its extreme.
  points.f[1] = -1e-300;

  std::vector<Message> messages = {
      {"fit overflow", 1, std::string(app::kFitOverflowMessage)},
      {"singular", 1, std::string(app::kSingularMessage)},
      {"singular at the last pass", 1, std::string(app::kSingularLastPassMessage)},
      {"caution", 1, "Very large or small real number calculated during LsqFit of"},
      {"caution", 1, "order 11 for coefficient A11 = " + format::Sci23(-1.7e308) + " Use a "},
      {"fit table header", 1, std::string(app::kFitTableHeader)},
      {"fit point line", 1, app::FitPointLine(points, fit, 1)},
      {"zero variance", 1, std::string(app::kZeroVarianceMessage)},
      {"too few points", 1, std::string(app::kTooFewPointsMessage)},
      {"statistics overflow", 1, std::string(app::kStatisticsOverflowMessage)},
      {"interpolated value", 1, "F(X) = " + format::Sci23(-1.7e308) + "  more [Y/N]?N"},
      {"interpolation overflow", 1, std::string(app::kInterpolationOverflowMessage) + "  more [Y/N]?N"},
      {"smoothing window", 1, app::SmoothingWindowMessage(data::kMaxPoints)},
  };
  // Both forms are measured, as the one with equals signs is wider and the two are produced
  // separately.
  for (const auto naming : {app::CoefficientNaming::kWithEquals, app::CoefficientNaming::kWithoutEquals}) {
    for (const std::string& line : app::FitCoefficientLines(fit, naming)) {
      messages.push_back({"coefficients", 1, line});
    }
  }
  return messages;
}

TEST(Messages, EveryMessageFitsTheRowItIsWrittenOn) {
  std::vector<Message> all;
  // A new group of messages is checked only once its function is added to this list; it must take
  // no arguments and return a vector of Message.
  for (auto part : {DirectoryMessages, DataFileMessages, ShellMessages, NumericMessages}) {
    for (Message& m : part()) all.push_back(std::move(m));
  }
  for (const Message& m : all) {
    // The sum is the column where the cursor ends up. In a row of 80 columns, a text from column 1
    // may have 79 characters and one from column 20 may have 60. EXPECT reports each message that
    // is too wide, not just the first.
    EXPECT_LE(m.column + static_cast<int>(m.text.size()), format::kRowColumns)
        << m.what << " is " << m.text.size() << " characters from column " << m.column << ": " << m.text;
  }
}

// The name gives way, so what the message says about it stays whole.
TEST(Messages, ALongNameGivesWayToTheRestOfTheMessage) {
  // The start of the name is replaced by three dots, while its end with the extension and the
  // whole question survive.
  EXPECT_THAT(data::OverwriteQuestion(kLongestName), EndsWith("nnnn.dat already exists: OverWrite, Append, C/R?"));
  EXPECT_THAT(data::OverwriteQuestion(kLongestName), StartsWith("File = ..."));
  EXPECT_EQ(data::SavedMessage("A.DAT"), "Data saved in file: A.DAT");
  const data::DataFileContents bad = data::ParseDataFile("3\r\nh\r\n1 " + std::string(300, 'z') + " 2\r\n");
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(data::ErrorMessage(data::LoadErrorText("A.DAT", *bad.error), "A.DAT"),
            "ERROR: A.DAT line 3: X \"" + std::string(24, 'z') + "...\" is not a number");
}

}  // namespace
}  // namespace app
