#pragma once
// What shows the text screen and delivers keys: the terminal (ncursesw) or a script (tests).

#include <cstdint>
#include <string_view>

#include "platform/text/text_screen.h"

namespace platform {

enum class InputState { KeyReady, BreakPending, TimedOut };

// Text written while graphics mode is on goes to the graphics screen, drawn in character
// cells as a BIOS teletype does. The graphics library provides this.
class GraphicsTextSink {
 public:
  virtual ~GraphicsTextSink() = default;
  virtual int TextColumns() const = 0;
  virtual int TextRows() const = 0;
  // Cells are 1-based; colour is a palette index.
  virtual void PutGlyph(int column, int row, uint8_t ch, uint8_t colour) = 0;
  virtual void ClearCells(int row, int fromColumn, int toColumn) = 0;
};

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Waits until a key can be taken, a Ctrl-Break is pending or timeoutMs passed
  // (a negative time-out waits for ever). Never takes the key.
  virtual InputState WaitForInput(int timeoutMs) = 0;
  // A key can be taken now: looked for without waiting and without drawing anything.
  virtual bool KeyWaiting() { return WaitForInput(0) == InputState::KeyReady; }
  // Takes the next key (enhanced form: grey keys as E0h with their scan code).
  // Only called after WaitForInput said KeyReady.
  virtual uint16_t TakeKey() = 0;
  // True once for each Ctrl-Break (or termination request) since the last call.
  virtual bool TakeBreakRequest() = 0;

  // Brings the display up to date with the screen model; called before every wait.
  virtual void Show(const TextScreen& screen) = 0;
  virtual void Bell() = 0;
  virtual void Sleep(int milliseconds) = 0;
  virtual int64_t NowMilliseconds() = 0;

  // Colours the display can show (2 for a monochrome one).
  virtual int ColourCount() const = 0;
  // Cursor shape as start and end scan line of the character cell.
  virtual void SetCursorShape(int startLine, int endLine) = 0;
  // Every byte written to the console, for tests that read the output as it came.
  virtual void Record(std::string_view /*bytes*/) {}
  // Graphics mode on (with the framebuffer's text sink) or off; the terminal shows the picture.
  virtual void SetGraphicsMode(bool /*on*/) {}
};

}  // namespace platform
