#pragma once
// The console backend of a run without a terminal (a picture or a report made from the
// command line): the screen is only kept in memory, time passes at once, and there is no
// keyboard, so a wait for a key is a fault of the caller.

#include "platform/text/console_backend.h"

namespace platform {

class HeadlessBackend : public ConsoleBackend {
 public:
  // A wait with a time-out times out at once; a wait for ever throws std::logic_error.
  InputState WaitForInput(int timeoutMs) override;
  uint16_t TakeKey() override;
  bool TakeBreakRequest() override { return false; }
  void Show(const TextScreen&) override {}
  void Bell() override {}
  void Sleep(int) override {}
  int64_t NowMilliseconds() override { return 0; }
  int ColourCount() const override { return 16; }
  void SetCursorShape(int, int) override {}
};

}  // namespace platform
