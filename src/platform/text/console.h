#pragma once
// The text console as the program sees it: the DOS console operations over a text screen
// model, key reading with the extended-key convention, and Ctrl-Break checking.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/console_backend.h"
#include "platform/text/text_screen.h"

namespace platform {

// The alert the program sounds before an error line or at a refused key.
inline constexpr std::string_view kTwoBells = "\a\a";

class Console {
 public:
  explicit Console(ConsoleBackend& backend);

  // Output. Every write first checks for a pending Ctrl-Break.
  void Write(std::string_view bytes);
  void WriteLine(std::string_view bytes = {});
  // Every byte as its code-page glyph, control codes included: for text from outside the
  // program (names, file content), whose CR, LF, BS and BEL are shown, not obeyed.
  void WriteGlyphs(std::string_view bytes);
  void SetWindow(int left, int top, int right, int bottom);
  void ClearScreen();
  void ClearToEndOfLine();
  void DeleteLine();
  void InsertLine();
  void GotoXY(int column, int row);
  int WhereX() const;
  int WhereY() const;
  void TextColor(int colour);
  void TextBackground(int colour);
  void TextMode(TextModeKind mode);

  // Input. Every read first checks for a pending Ctrl-Break.
  // One key without echo; a cursor or function key gives 0 and then its scan code.
  uint8_t ReadKey();
  // The whole 16-bit key code; the standard service reports grey keys with character 0.
  uint16_t ReadKeyCode(bool enhancedService);
  bool KeyPressed();
  // The next key as ReadKey gives it, where one was typed and waits; nothing is drawn and
  // nothing waited for. Keys that came together are taken so before the screen is brought up
  // to date, which then shows where they lead.
  std::optional<uint8_t> ReadWaitingKey();
  // Whether ReadWaitingKey has a key: nothing drawn, nothing waited for, nothing taken.
  bool KeyWaiting();
  // Blocks until a key is available, without taking it.
  void WaitForKey();
  // A line with echo: at most maxLength characters, Backspace edits, Enter ends (and ends the line).
  std::string ReadLine(int maxLength);
  // The same, where Esc gives up: nothing is returned and the line is ended.
  std::optional<std::string> ReadLineOrEscape(int maxLength);
  void Delay(int milliseconds);

  // The bell switch: while it is off, Alert writes nothing.
  void SetBell(bool on) { bellOn_ = on; }
  bool BellOn() const { return bellOn_; }
  // What Alert writes: the two bells, or nothing while the bell is off.
  std::string_view AlertSequence() const { return bellOn_ ? kTwoBells : std::string_view(); }
  void Alert() { Write(AlertSequence()); }

  // Ctrl-Break checking; off, a pending break stays pending.
  void SetBreakChecking(bool on) { breakChecking_ = on; }
  void CheckBreak();

  // Graphics mode: while a sink is set, text goes to the graphics screen.
  void EnterGraphicsText(GraphicsTextSink* sink);
  void LeaveGraphicsText();
  bool InGraphicsMode() const { return graphics_ != nullptr; }

  void SetCursorShape(int startLine, int endLine) { backend_.SetCursorShape(startLine, endLine); }
  int ColourCount() const { return backend_.ColourCount(); }
  void Refresh() { backend_.Show(screen_); }

  const TextScreen& Screen() const { return screen_; }
  ConsoleBackend& Backend() { return backend_; }

 private:
  void WaitUntilReady();
  // The key the backend has ready, as ReadKey gives it (a cursor key as 0, then its scan code).
  uint8_t TakeReadyKey();
  std::optional<std::string> ReadEditedLine(int maxLength, bool escapeGivesUp);
  void WriteGraphics(std::string_view bytes);
  void PutGraphicsGlyph(uint8_t ch);
  void GraphicsLineFeed();

  ConsoleBackend& backend_;
  TextScreen screen_;
  std::optional<uint8_t> pendingScan_;
  bool breakChecking_ = true;
  bool bellOn_ = true;

  // Teletype state while graphics mode is on.
  GraphicsTextSink* graphics_ = nullptr;
  int graphicsColumn_ = 1;
  int graphicsRow_ = 1;
};

}  // namespace platform
