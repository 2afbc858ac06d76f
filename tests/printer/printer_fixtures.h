#pragma once
// Small graphics screens and a byte recorder for the printer tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ports/serial_device.h"
#include "printer/byte_sink.h"
#include "model/printer_settings.h"
#include "support/graphics_screen.h"

namespace printer {

// A graphics screen of any size, in graphics mode, all colour 0.
struct TestScreen : scenario::GraphicsScreen {
  TestScreen(int width, int height) : GraphicsScreen(width, height) {
    EXPECT_EQ(graphics.Initialise(""), platform::GraphicsResult::Ok);
  }
};

// Keeps every byte; answers each with the status statusOf(index of the byte), Ready by default.
class ByteRecorder : public ByteSink {
 public:
  ByteRecorder() = default;
  explicit ByteRecorder(std::function<PortStatus(size_t index)> statusOf) : statusOf_(std::move(statusOf)) {}
  PortStatus Send(uint8_t byte) override {
    const PortStatus status = statusOf_ ? statusOf_(bytes.size()) : PortStatus::Ready;
    bytes.push_back(static_cast<char>(byte));
    return status;
  }
  std::string bytes;

 private:
  std::function<PortStatus(size_t)> statusOf_;
};

// Settings of a dump with this driver, mode and magnifications, the rest as they start.
inline config::PrinterSettings Settings(int16_t drv, int16_t res, double xm = 1.0, double ym = 1.0) {
  config::PrinterSettings s;
  s.drv = drv;
  s.res = res;
  s.xm = xm;
  s.ym = ym;
  return s;
}

// A serial line that takes every byte at once into written, with the handshake lines given
// and nothing ever received; afterWrite runs after each byte (a test types a key there).
class RecordingLink : public platform::SerialLink {
 public:
  explicit RecordingLink(std::string& written, platform::ModemLines modem = {},
                         std::function<void()> afterWrite = {})
      : written_(written), modem_(modem), afterWrite_(std::move(afterWrite)) {}
  platform::ModemLines Modem() override { return modem_; }
  bool TransmitterReady() override { return true; }
  bool WriteByte(uint8_t byte) override {
    written_.push_back(static_cast<char>(byte));
    if (afterWrite_) afterWrite_();
    return true;
  }
  size_t ReadAvailable(uint8_t*, size_t) override { return 0; }
  void SetRts(bool) override {}
  std::string Destination() const override { return "COM1"; }
  std::string LastError() const override { return {}; }

 private:
  std::string& written_;
  platform::ModemLines modem_;
  std::function<void()> afterWrite_;
};

inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

}  // namespace printer
