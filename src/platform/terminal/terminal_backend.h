#pragma once
// The console backend for a real terminal, through ncursesw: the 80x25 screen at the top
// left of the alternate screen, PC colours and key codes, Ctrl-C as Ctrl-Break, and the
// terminal restored on every way out.

#include <array>
#include <cstdint>
#include <cwchar>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/picture_presenter.h"
#include "platform/raster/framebuffer.h"
#include "platform/terminal/probe_replies.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/text/console_backend.h"

namespace platform {

class TerminalBackend : public ConsoleBackend {
 public:
  // Why this process cannot run on a terminal (no tty, no usable terminal type), or nothing.
  static std::optional<std::string> UnavailableReason();

  // The probe's findings choose how pictures are shown and the colour terminal type.
  explicit TerminalBackend(const TerminalProbe& probe = {});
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
  void SetGraphicsMode(bool on) override;

  // The graphics screen shown while graphics mode is on. The backend reads it at the waits
  // and takes its damage; it must outlive the backend's graphics mode.
  void ShowPicturesOf(Framebuffer& picture) { picture_ = &picture; }
  PresenterKind PictureKind() const { return choice_.kind; }
  // Where the picture is while graphics mode is on.
  std::optional<PictureLayout> PictureShown() const {
    return presenter_ ? std::optional<PictureLayout>(presenter_->Layout()) : std::nullopt;
  }
  // Bytes written for pictures so far (for measuring).
  uint64_t PictureBytes() const { return pictureBytes_; }

 private:
  struct Shown {
    uint8_t ch = 0;
    uint8_t attr = 0;
    bool valid = false;
  };
  void ReadTerminalInput(int timeoutMs);
  bool TakeInput();
  void TakeCharacter(wint_t ch);
  void QueueBytes(const std::string& bytes);
  void QueueCharacter(char32_t ch);
  bool InputWaiting() const;
  TerminalGeometry CurrentGeometry() const;
  void UpdatePicture();
  void StartPicture();
  void WritePicture(const std::string& bytes);
  void HandleResize();
  // After the program was stopped from outside and continued: the screen again, picture and all.
  void RepaintIfContinued();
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

  // Late probe replies are kept out of the keys by the probe's own parser.
  ProbeReplyParser replyFilter_;
  ProbeReplies replies_;
  WindowSize probedWindow_;
  DisplayChoice choice_;
  Framebuffer* picture_ = nullptr;
  std::optional<PicturePresenter> presenter_;  // from the first wait in graphics mode on
  bool graphics_ = false;
  uint64_t pictureBytes_ = 0;
};

}  // namespace platform
