/*
 * Checks the printed listing of a table in two steps: first the exact text the formatter builds,
 * then where the print command sends it. The command writes to a printer device if there is one
 * and to a spool file otherwise, and a failure becomes one line on the console. The tests choose
 * the route by the device path they give: a missing path leads to the spool file, and /dev/full
 * stands for a printer that refuses data.
 */
#include "data/data_listing_print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/text/scripted_backend.h"
#include "support/temporary_directory.h"

namespace data {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

DataSet TwoPoints() {
  DataSet data;
  data.x[1] = 1.0, data.f[1] = 2.0;
  data.x[2] = 3.0, data.f[2] = -4.0;
  data.count = 2;
  data.present = true;
  return data;
}

const char kHeaderLine[] = "  I          X               F(X)             F(X) CALC    ERROR (%)\r\n";

TEST(FormatDataListingTest, WithoutFitNoFormFeed) {
  EXPECT_EQ(FormatDataListing(TwoPoints(), nullptr), std::string("\r\n\r\n") + kHeaderLine +
                                                         "  1  1.00000000E+0000  2.00000000E+0000\r\n"
                                                         "  2  3.00000000E+0000 -4.00000000E+0000\r\n");
}

TEST(FormatDataListingTest, WithFitTheBlockAndAFormFeed) {
  // The point lines here are arbitrary text and come out unchanged, so the formatter copies them
  // without looking inside. The form feed that ends the page is printed only with a fit.
  const FitLines fit{{"fit line 1", "fit line 2"}, {"       Coefficient              Errors", " A0 = x", "", "last"}};
  EXPECT_EQ(FormatDataListing(TwoPoints(), &fit), std::string("\r\n\r\n") + kHeaderLine +
                                                      "fit line 1\r\nfit line 2\r\n\r\n"
                                                      "       Coefficient              Errors\r\n A0 = x\r\n\r\nlast\r\n"
                                                      "\f\r\n");
}

TEST(FormatDataListingTest, FiveHundredTwelvePointsAreOneTable) {
  DataSet data;
  data.count = kMaxPoints;
  const std::string listing = FormatDataListing(data, nullptr);
  // Two blank lines and the header make 3, so 512 points give 515 line ends. The present flag is
  // left unset here: the formatter goes by the count.
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 3 + kMaxPoints);
  EXPECT_EQ(listing.find('\f'), std::string::npos);
  EXPECT_THAT(listing, HasSubstr("512  0.00000000E+0000  0.00000000E+0000\r\n"));
}

class PrintDataListingTest : public ::testing::Test {
 protected:
  scenario::TemporaryDirectory directory_;
  const fs::path dir_ = directory_.Path();
  platform::ScriptedBackend backend_;
  platform::Console console_{backend_};
};

// LPT1 on the device path given, else the spool file LPT1.PRN.
platform::PrinterPorts PortsWithLpt1(const fs::path& device) {
  // The path is captured by value because the function object is kept in the ports and called
  // later, when the caller's temporary path is gone. The port number is ignored, so every port
  // leads to this one device.
  return platform::PrinterPorts([device](int) { return platform::PrinterDevice(device, "LPT1.PRN"); });
}

TEST_F(PrintDataListingTest, SpoolFileGetsTheListingAndTheScreenNothing) {
  platform::PrinterPorts ports = PortsWithLpt1(dir_ / "no-lp0");
  PrintDataListing(console_, TwoPoints(), nullptr, ports);
  // A second print through the same ports is added after the first and does not replace it.
  PrintDataListing(console_, TwoPoints(), nullptr, ports);
  const std::string listing = FormatDataListing(TwoPoints(), nullptr);
  EXPECT_EQ(scenario::ReadFileBytes("LPT1.PRN"), listing + listing);
  EXPECT_EQ(backend_.Transcript(), "");
}

TEST_F(PrintDataListingTest, PrinterThatCannotBeWrittenGetsOneLine) {
  // This Linux device can be opened, but every write fails as if the disk were full. As the device
  // exists, the spool file is not used in its place, which the last check confirms.
  platform::PrinterPorts ports = PortsWithLpt1("/dev/full");
  PrintDataListing(console_, TwoPoints(), nullptr, ports);
  const std::string row = console_.Screen().RowText(1);
  EXPECT_EQ(row.substr(0, 44), "ERROR: Printer not ready, listing abandoned:");
  EXPECT_EQ(console_.Screen().RowText(2).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(backend_.BellCount(), 2);
  EXPECT_FALSE(fs::exists("LPT1.PRN"));
}

// Print may follow a command that left only the status line's short window in the bottom
// row; the message still stands whole in the top row.
TEST_F(PrintDataListingTest, FailureMessageIsWholeAfterTheStatusLine) {
  // Leaves a window of 30 columns in row 25, too narrow for a message of more than 44 characters.
  // The print command therefore has to set its own window before it writes, and row 25 must keep
  // its text.
  console_.SetWindow(1, 25, 30, 25);
  console_.Write("HIT RETURN FOR COMMAND MENU");
  platform::PrinterPorts ports = PortsWithLpt1("/dev/full");
  PrintDataListing(console_, TwoPoints(), nullptr, ports);
  EXPECT_EQ(console_.Screen().RowText(1).substr(0, 44), "ERROR: Printer not ready, listing abandoned:");
  EXPECT_EQ(console_.Screen().RowText(25).substr(0, 27), "HIT RETURN FOR COMMAND MENU");
}

}  // namespace
}  // namespace data
