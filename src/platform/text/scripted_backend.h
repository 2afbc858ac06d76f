#pragma once
// The console backend for tests: keys come from a script, time is a fake clock that only
// moves when the program waits, and everything written is kept as a transcript.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/text/console_backend.h"

namespace platform {

// Thrown when the program waits for a key and the script has none left: a test that
// forgot a key fails instead of hanging. Not a std::exception, so nothing mistakes it
// for a fault of the program.
struct ScriptExhausted {
  std::string screen;  // the screen at that moment, for the test's message
};

class ScriptedBackend : public ConsoleBackend {
 public:
  explicit ScriptedBackend(int colours = 16) : colours_(colours) {}

  // Each byte of text becomes one key ("\r" Enter, "\x1b" Esc, "\b" Backspace).
  void Type(std::string_view text);
  void Press(uint16_t code);
  // A Ctrl-Break that arrives once the keys before it are taken.
  void PressBreak();
  // Keys typed ahead: they wait already while the program draws (KeyWaiting finds them). The
  // others are typed one at a time, each once the program waits for a key.
  void TypeAhead(std::string_view text);
  void PressAhead(uint16_t code);
  bool ScriptEmpty() const { return script_.empty(); }

  const std::string& Transcript() const { return transcript_; }
  void ClearTranscript() { transcript_.clear(); }
  int BellCount() const { return bells_; }
  int CursorEndLine() const { return cursorEnd_; }

  InputState WaitForInput(int timeoutMs) override;
  bool KeyWaiting() override;
  uint16_t TakeKey() override;
  bool TakeBreakRequest() override;
  void Show(const TextScreen& screen) override;
  void Bell() override { ++bells_; }
  void Sleep(int milliseconds) override { AdvanceClock(milliseconds); }
  int64_t NowMilliseconds() override { return now_; }
  int ColourCount() const override { return colours_; }
  void SetCursorShape(int, int endLine) override { cursorEnd_ = endLine; }
  void Record(std::string_view bytes) override { transcript_.append(bytes); }
  void SetGraphicsMode(bool on) override { graphicsMode_ = on; }
  bool GraphicsMode() const { return graphicsMode_; }

 private:
  struct Item {
    bool isBreak = false;
    uint16_t code = 0;
    bool typedAhead = false;
  };
  void AdvanceClock(int milliseconds);
  std::string CurrentScreen() const;

  std::deque<Item> script_;
  std::string transcript_;
  const TextScreen* lastScreen_ = nullptr;
  int idlePolls_ = 0;
  int64_t now_ = 0;
  int bells_ = 0;
  int colours_;
  int cursorEnd_ = -1;
  bool graphicsMode_ = false;
};

// The screen as 25 lines of text (trailing blanks removed), for assertions and messages.
std::string ScreenText(const TextScreen& screen);

}  // namespace platform
