#pragma once
// Small graphics screens and a byte recorder for the printer tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/raster/framebuffer.h"
#include "platform/raster/graphics.h"
#include "printer/byte_sink.h"

namespace printer {

// A graphics screen of any size, in graphics mode, all colour 0.
struct TestScreen {
  TestScreen(int width, int height) : framebuffer(width, height), graphics(framebuffer) {
    for (const char* name : {"CGA", "ATT", "EGAVGA", "HERC", "PC3270"}) graphics.RegisterDriver(name);
    EXPECT_EQ(graphics.Initialise(""), platform::GraphicsResult::Ok);
  }
  platform::Framebuffer framebuffer;
  platform::Graphics graphics;
};

// Keeps every byte; answers each with the status statusOf(index of the byte), 0x90 by default.
class ByteRecorder : public ByteSink {
 public:
  ByteRecorder() = default;
  explicit ByteRecorder(std::function<uint16_t(size_t index)> statusOf) : statusOf_(std::move(statusOf)) {}
  uint16_t Send(uint8_t byte) override {
    const uint16_t status = statusOf_ ? statusOf_(bytes.size()) : 0x90;
    bytes.push_back(static_cast<char>(byte));
    return status;
  }
  std::string bytes;

 private:
  std::function<uint16_t(size_t)> statusOf_;
};

inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

}  // namespace printer
