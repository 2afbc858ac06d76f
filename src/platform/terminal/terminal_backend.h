#pragma once
// The console backend for a real terminal, through ncursesw: the 80x25 screen at the top
// left of the alternate screen, PC colours and key codes, Ctrl-C as Ctrl-Break, and the
// terminal restored on every way out.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/text/console_backend.h"

namespace platform {

class TerminalBackend : public ConsoleBackend {
 public:
  // Why this process cannot run on a terminal (no tty, no usable terminal type), or nothing.
  static std::optional<std::string> UnavailableReason();

  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Leaves the alternate screen and writes the final screen's lines (the closing message)
  // to the normal screen, where they stay after the program ends.
  void Shutdown(const TextScreen& finalScreen);

  InputState WaitForInput(int timeoutMs) override;
  uint16_t TakeKey() override;
  bool TakeBreakRequest() override;
  void Show(const TextScreen& screen) override;
  void Bell() override;
  void Sleep(int milliseconds) override;
  int64_t NowMilliseconds() override;
  int ColourCount() const override { return colourCount_; }
  void SetCursorShape(int startLine, int endLine) override;

 private:
  struct Shown {
    uint8_t ch = 0;
    uint8_t attr = 0;
    bool valid = false;
  };
  void ReadTerminalInput(int timeoutMs);
  bool InputWaiting() const;
  void HandleResize();
  bool TooSmall() const;
  void ShowTooSmallMessage();
  short ColourPair(uint8_t attr);

  bool active_ = false;
  int colourCount_ = 2;
  bool brightColours_ = false;
  std::deque<uint16_t> keys_;
  std::map<int, uint16_t> extendedKeys_;  // terminal-specific key codes (Ctrl+arrows)
  std::array<Shown, 80 * 25> shown_{};
  std::map<int, short> pairs_;
  bool showingTooSmall_ = false;
  const TextScreen* lastScreen_ = nullptr;  // redrawn after a resize
};

}  // namespace platform
