#pragma once
// A graphics screen for a test: a framebuffer of the given size with the graphics library over
// it and every driver registered, as the program's start-up leaves them; not yet in graphics
// mode.

#include <string_view>
#include <utility>

#include "platform/raster/framebuffer.h"
#include "platform/raster/graphics.h"

namespace scenario {

struct GraphicsScreen {
  explicit GraphicsScreen(int width = platform::Framebuffer::kDefaultWidth,
                          int height = platform::Framebuffer::kDefaultHeight, platform::GraphicsHardware hardware = {})
      : framebuffer(width, height), graphics(framebuffer, std::move(hardware)) {
    for (std::string_view name : platform::kDriverNames) graphics.RegisterDriver(name);
  }
  GraphicsScreen(const GraphicsScreen&) = delete;  // the graphics draw into this framebuffer
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;

  platform::Framebuffer framebuffer;
  platform::Graphics graphics;
};

}  // namespace scenario
