/*
 * Prints a small data set through an LPT1 whose device path each test picks, then inspects the
 * spool file, the console screen and the bell count. A path with nothing behind it leads to
 * LPT1.PRN, while /dev/full accepts the open and fails the write, so the error has to reach the
 * screen.
 */
#include "dialogs/print_listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/data_listing_print.h"
#include "platform/text/scripted_backend.h"
#include "support/data_file_samples.h"
#include "support/temporary_directory.h"

namespace dialogs {
namespace {

namespace fs = std::filesystem;
using scenario::TwoPoints;

class PrintDataListingTest : public ::testing::Test {
 protected:
  // Order matters here: dir_ is initialised from directory_ and console_ from backend_.
  scenario::TemporaryDirectory directory_;
  const fs::path dir_ = directory_.Path();
  platform::ScriptedBackend backend_;
  platform::Console console_{backend_};
};

// LPT1 on the device path given, else the spool file LPT1.PRN.
platform::PrinterPorts PortsWithLpt1(const fs::path& device) {
  // The path is captured by value because callers pass temporaries that the callback can outlive.
  return platform::PrinterPorts([device](int) { return platform::PrinterDevice(device, "LPT1.PRN"); });
}

TEST_F(PrintDataListingTest, SpoolFileGetsTheListingAndTheScreenNothing) {
  platform::PrinterPorts ports = PortsWithLpt1(dir_ / "no-lp0");
  PrintDataListing(console_, TwoPoints(), nullptr, ports);
  // The second print must append, hence the doubled listing expected below.
  PrintDataListing(console_, TwoPoints(), nullptr, ports);
  const std::string listing = data::FormatDataListing(TwoPoints(), nullptr);
  EXPECT_EQ(scenario::ReadFileBytes("LPT1.PRN"), listing + listing);
  EXPECT_EQ(backend_.Transcript(), "");
}

TEST_F(PrintDataListingTest, PrinterThatCannotBeWrittenGetsOneLine) {
  platform::PrinterPorts ports = PortsWithLpt1("/dev/full");
  PrintDataListing(console_, TwoPoints(), nullptr, ports);
  const std::string row = console_.Screen().RowText(1);
  // Trailing blanks are cut first; on a blank row npos + 1 wraps to 0 and gives an empty string.
  EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), "ERROR: Print failed: cannot write /dev/full: No space left on device");
  EXPECT_EQ(console_.Screen().RowText(2).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(backend_.BellCount(), 2);
  EXPECT_FALSE(fs::exists("LPT1.PRN"));
}

// Print may follow a command that left only the status line's short window in the bottom
// row; the message still stands whole in the top row.
TEST_F(PrintDataListingTest, FailureMessageIsWholeAfterTheStatusLine) {
  console_.SetWindow(1, 25, 30, 25);
  console_.Write("HIT RETURN FOR COMMAND MENU");
  platform::PrinterPorts ports = PortsWithLpt1("/dev/full");
  PrintDataListing(console_, TwoPoints(), nullptr, ports);
  // These 33 characters are already wider than the 30-column window set above.
  EXPECT_EQ(console_.Screen().RowText(1).substr(0, 33), "ERROR: Print failed: cannot write");
  EXPECT_EQ(console_.Screen().RowText(25).substr(0, 27), "HIT RETURN FOR COMMAND MENU");
}

}  // namespace
}  // namespace dialogs
