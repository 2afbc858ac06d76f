#include "platform/text/console.h"

#include "platform/halt.h"
#include "platform/text/key_codes.h"

namespace platform {

Console::Console(ConsoleBackend& backend) : backend_(backend) {}

void Console::CheckBreak() {
  if (breakChecking_ && backend_.TakeBreakRequest()) HaltProgram(exit_code::kCtrlBreak);
}

void Console::Write(std::string_view bytes) {
  CheckBreak();
  backend_.Record(bytes);
  if (graphics_ != nullptr) {
    WriteGraphics(bytes);
    return;
  }
  const int bells = screen_.Write(bytes);
  for (int i = 0; i < bells; ++i) backend_.Bell();
}

void Console::WriteGlyphs(std::string_view bytes) {
  CheckBreak();
  backend_.Record(bytes);
  if (graphics_ != nullptr) {
    for (char c : bytes) PutGraphicsGlyph(static_cast<uint8_t>(c));
    return;
  }
  screen_.WriteGlyphs(bytes);
}

void Console::WriteLine(std::string_view bytes) {
  Write(bytes);
  Write("\r\n");
}

void Console::SetWindow(int left, int top, int right, int bottom) { screen_.SetWindow(left, top, right, bottom); }

void Console::ClearScreen() {
  CheckBreak();
  screen_.ClearWindow();
}

void Console::ClearToEndOfLine() {
  CheckBreak();
  if (graphics_ != nullptr) {
    graphics_->ClearCells(graphicsRow_, graphicsColumn_, graphics_->TextColumns());
    return;
  }
  screen_.ClearToEndOfLine();
}

void Console::DeleteLine() { screen_.DeleteLine(); }
void Console::InsertLine() { screen_.InsertLine(); }

void Console::GotoXY(int column, int row) {
  if (graphics_ != nullptr) {
    const WindowRect& w = screen_.Window();
    const int c = w.left + column - 1;
    const int r = w.top + row - 1;
    if (column >= 1 && row >= 1 && c <= graphics_->TextColumns() && r <= graphics_->TextRows()) {
      graphicsColumn_ = c;
      graphicsRow_ = r;
    }
    return;
  }
  screen_.GotoXY(column, row);
}

int Console::WhereX() const {
  return graphics_ != nullptr ? graphicsColumn_ - screen_.Window().left + 1 : screen_.WhereX();
}
int Console::WhereY() const {
  return graphics_ != nullptr ? graphicsRow_ - screen_.Window().top + 1 : screen_.WhereY();
}

void Console::TextColor(int colour) { screen_.SetTextColor(colour); }
void Console::TextBackground(int colour) { screen_.SetTextBackground(colour); }
void Console::TextMode(TextModeKind mode) { screen_.SetTextMode(mode); }

void Console::WriteGraphics(std::string_view bytes) {
  for (char c : bytes) {
    const auto ch = static_cast<uint8_t>(c);
    switch (ch) {
      case 7: backend_.Bell(); break;
      case 8: if (graphicsColumn_ > 1) --graphicsColumn_; break;
      case 10: GraphicsLineFeed(); break;
      case 13: graphicsColumn_ = 1; break;
      default: PutGraphicsGlyph(ch); break;
    }
  }
}

void Console::PutGraphicsGlyph(uint8_t ch) {
  graphics_->PutGlyph(graphicsColumn_, graphicsRow_, ch, screen_.Attribute() & 0x0F);
  if (++graphicsColumn_ > graphics_->TextColumns()) {
    graphicsColumn_ = 1;
    GraphicsLineFeed();
  }
}

void Console::GraphicsLineFeed() {
  // The teletype does not scroll the picture; the bottom row is simply written again.
  if (graphicsRow_ < graphics_->TextRows()) ++graphicsRow_;
}

void Console::EnterGraphicsText(GraphicsTextSink* sink) {
  graphics_ = sink;
  graphicsColumn_ = 1;
  graphicsRow_ = 1;
  backend_.SetGraphicsMode(sink != nullptr);
}

void Console::LeaveGraphicsText() {
  graphics_ = nullptr;
  backend_.SetGraphicsMode(false);
}

void Console::WaitUntilReady() {
  for (;;) {
    CheckBreak();
    backend_.Show(screen_);
    const InputState state = backend_.WaitForInput(-1);
    if (state == InputState::KeyReady) return;
    if (state == InputState::BreakPending && !breakChecking_) {
      backend_.TakeBreakRequest();  // checking is off: the break is dropped, as DOS drops it
    }
  }
}

uint8_t Console::ReadKey() {
  if (pendingScan_) {
    CheckBreak();
    const uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  WaitUntilReady();
  return TakeReadyKey();
}

uint8_t Console::TakeReadyKey() {
  const uint16_t code = backend_.TakeKey();
  uint8_t ch = keys::CharOf(code);
  if (keys::IsGrey(code)) ch = 0;
  if (ch == 0) pendingScan_ = keys::ScanOf(code);
  return ch;
}

bool Console::KeyWaiting() {
  CheckBreak();
  return pendingScan_ || backend_.KeyWaiting();
}

std::optional<uint8_t> Console::ReadWaitingKey() {
  if (pendingScan_) return ReadKey();
  CheckBreak();
  if (!backend_.KeyWaiting()) return std::nullopt;
  return TakeReadyKey();
}

uint16_t Console::ReadKeyCode(bool enhancedService) {
  pendingScan_.reset();
  WaitUntilReady();
  uint16_t code = backend_.TakeKey();
  if (!enhancedService && keys::IsGrey(code)) code = keys::Code(0, keys::ScanOf(code));
  return code;
}

bool Console::KeyPressed() {
  CheckBreak();
  if (pendingScan_) return true;
  backend_.Show(screen_);
  return backend_.WaitForInput(0) == InputState::KeyReady;
}

void Console::WaitForKey() {
  if (pendingScan_) return;
  WaitUntilReady();
}

std::string Console::ReadLine(int maxLength) { return *ReadEditedLine(maxLength, false); }

std::optional<std::string> Console::ReadLineOrEscape(int maxLength) { return ReadEditedLine(maxLength, true); }

std::optional<std::string> Console::ReadEditedLine(int maxLength, bool escapeGivesUp) {
  std::string text;
  for (;;) {
    const uint8_t ch = ReadKey();
    if (ch == 0) {
      ReadKey();  // cursor and function keys do nothing here
    } else if (ch == 27 && escapeGivesUp) {
      WriteLine();
      return std::nullopt;
    } else if (ch == 13) {
      WriteLine();
      return text;
    } else if (ch == 8) {
      if (!text.empty()) {
        text.pop_back();
        Write("\b \b");
      }
    } else if (ch >= 32 && static_cast<int>(text.size()) < maxLength) {
      text.push_back(static_cast<char>(ch));
      Write(std::string_view(&text.back(), 1));
    }
  }
}

void Console::Delay(int milliseconds) {
  CheckBreak();
  backend_.Show(screen_);
  backend_.Sleep(milliseconds);
}

}  // namespace platform
