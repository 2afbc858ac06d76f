#include "platform/ports/printer_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include "support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) { return scenario::ReadFileBytes(path); }

class PrinterDeviceTest : public ::testing::Test {
 protected:
  scenario::TemporaryDirectory directory_;
  const fs::path dir_ = directory_.Path();
};

TEST_F(PrinterDeviceTest, WithoutTheDeviceBytesAreAppendedToTheSpoolFile) {
  std::ofstream("LPT1.PRN", std::ios::binary) << "earlier\r\n";
  {
    PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
    EXPECT_FALSE(fs::exists(dir_ / "no-such-lp0"));
    EXPECT_EQ(printer.Write("line\r\n"), printer_status::kReady);
    EXPECT_EQ(printer.WriteByte(12), printer_status::kReady);
    EXPECT_EQ(printer.Destination(), fs::path("LPT1.PRN"));
  }
  EXPECT_EQ(Read("LPT1.PRN"), "earlier\r\nline\r\n\f");
}

TEST_F(PrinterDeviceTest, NothingIsCreatedUntilTheFirstByte) {
  { PrinterDevice printer(dir_ / "no-such-lp0", "LPT2.PRN"); }
  EXPECT_FALSE(fs::exists("LPT2.PRN"));
}

TEST_F(PrinterDeviceTest, TheDeviceIsUsedWhenItOpens) {
  std::ofstream(dir_ / "lp0") << "";
  {
    PrinterDevice printer(dir_ / "lp0", "LPT1.PRN");
    EXPECT_EQ(printer.Write("abc"), printer_status::kReady);
    EXPECT_EQ(printer.Destination(), dir_ / "lp0");
  }
  EXPECT_EQ(Read(dir_ / "lp0"), "abc");
  EXPECT_FALSE(fs::exists("LPT1.PRN"));
}

TEST_F(PrinterDeviceTest, FailedWritesAnswerIoError) {
  PrinterDevice full("/dev/full", "LPT1.PRN");
  EXPECT_EQ(full.Write("abc"), printer_status::kIoError);
  EXPECT_NE(full.LastError().find("/dev/full"), std::string::npos) << full.LastError();

  PrinterDevice nowhere(dir_ / "no-such-lp0", "NoSuchDir/LPT1.PRN");
  EXPECT_EQ(nowhere.WriteByte('x'), printer_status::kIoError);
  EXPECT_FALSE(nowhere.IsOpen());
}

}  // namespace
}  // namespace platform
