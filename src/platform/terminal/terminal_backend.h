#pragma once
// The console backend for a real terminal, through ncursesw: the 80x25 screen at the top
// left of the alternate screen (on 24 rows, through a view that leaves one work row out of
// sight), PC colours and key codes, Ctrl-C as Ctrl-Break, and the
// terminal restored on every way out. Keys are read and decoded here, not by curses; what
// curses draws reaches the terminal through TerminalOutput. A terminal that goes away, or
// SIGTERM or SIGHUP, ends the program as a Ctrl-Break does, also where breaks are off.

#include <termios.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/picture_presenter.h"
#include "platform/raster/framebuffer.h"
#include "platform/terminal/probe_replies.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/text_view.h"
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
  bool KeyWaiting() override;
  uint16_t TakeKey() override;
  bool TakeBreakRequest() override;
  void Show(const TextScreen& screen) override;
  void Bell() override;
  void Sleep(int milliseconds) override;
  int64_t NowMilliseconds() override;
  int ColourCount() const override { return colourCount_; }
  void SetCursorShape(int startLine, int endLine) override;
  void SetGraphicsMode(bool on) override;

  // The graphics screen shown while graphics mode is on, and its text layer. The backend
  // reads them at the waits and takes the damage; they must outlive its graphics mode.
  void ShowPicturesOf(Framebuffer& picture, const TextLayer* text = nullptr) {
    picture_ = &picture;
    pictureText_ = text;
  }
  PresenterKind PictureKind() const { return choice_.kind; }
  // Where the picture is while graphics mode is on.
  std::optional<PictureLayout> PictureShown() const {
    return presenter_ ? std::optional<PictureLayout>(presenter_->Layout()) : std::nullopt;
  }
  // The picture as the presenter sends it whole now (for checking what the terminal shows).
  std::optional<Framebuffer> PictureAsSent() const {
    if (!presenter_ || picture_ == nullptr) return std::nullopt;
    return presenter_->Picture(*picture_);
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
  void QueueDecodedKeys();
  void QueueCharacter(char32_t ch);
  // The terminal went away or the end was asked for.
  bool Ending() const;
  bool InputWaiting() const;
  TerminalGeometry CurrentGeometry() const;
  void UpdatePicture();
  void StartPicture();
  void WritePicture(const std::string& bytes);
  void HandleResize();
  // A stop, a continue or a new window size since the last look: the terminal set up again.
  // True when the screen must be shown again.
  bool HandleSignals();
  void StopHere();
  void ApplyScreenSize();
  void EndCurses();
  // A window smaller than the screen is asked to grow to it (xterm and others do so); at the
  // end it is asked back to the size it had.
  void AskForTheWholeScreen();
  void GiveBackTheWindowSize();
  // What curses drew, on to the terminal.
  void Flush();
  bool TooSmall() const;
  void ShowTooSmallMessage();
  short ColourPair(uint8_t attr);

  bool active_ = false;
  int colourCount_ = 2;
  bool brightColours_ = false;
  std::unique_ptr<TerminalOutput> output_;
  struct termios rawModes_ {};
  KeyDecoder decoder_;
  std::deque<uint16_t> keys_;
  bool inputEnded_ = false;
  bool endReported_ = false;
  std::array<Shown, 80 * 25> shown_{};
  std::map<int, short> pairs_;
  bool showingTooSmall_ = false;
  TextView view_;  // the screen's rows on a terminal of 24
  struct CellSize {
    int width = 0;
    int height = 0;
  };
  struct ResizeAsked {
    CellSize from;
    CellSize to;
  };
  std::optional<ResizeAsked> resizeAsked_;
  const TextScreen* lastScreen_ = nullptr;  // redrawn after a resize

  ProbeReplies replies_;
  WindowSize probedWindow_;
  DisplayChoice choice_;
  Framebuffer* picture_ = nullptr;
  const TextLayer* pictureText_ = nullptr;
  std::optional<PicturePresenter> presenter_;  // from the first wait in graphics mode on
  bool graphics_ = false;
  uint64_t pictureBytes_ = 0;
};

}  // namespace platform
