#include "platform/text/scripted_backend.h"

#include <stdexcept>

#include "platform/text/key_codes.h"

namespace platform {

namespace {
// A program that waits this long on a fake clock without reading a key is looping.
constexpr int64_t kRunawayMilliseconds = 24LL * 3600 * 1000;
constexpr int kRunawayPolls = 1000000;
}  // namespace

void ScriptedBackend::Type(std::string_view text) {
  for (char c : text) script_.push_back(Item{false, static_cast<uint8_t>(c)});
}

void ScriptedBackend::Press(uint16_t code) { script_.push_back(Item{false, code}); }

void ScriptedBackend::PressBreak() { script_.push_back(Item{true, 0}); }

void ScriptedBackend::TypeAhead(std::string_view text) {
  for (char c : text) PressAhead(static_cast<uint8_t>(c));
}

void ScriptedBackend::PressAhead(uint16_t code) { script_.push_back(Item{false, code, true}); }

bool ScriptedBackend::KeyWaiting() {
  return !script_.empty() && !script_.front().isBreak && script_.front().typedAhead;
}

InputState ScriptedBackend::WaitForInput(int timeoutMs) {
  if (!script_.empty()) {
    idlePolls_ = 0;
    return script_.front().isBreak ? InputState::BreakPending : InputState::KeyReady;
  }
  if (timeoutMs < 0) throw ScriptExhausted{CurrentScreen()};
  // A program that keeps polling an empty script is waiting for a key that never comes.
  if (++idlePolls_ > kRunawayPolls) throw ScriptExhausted{CurrentScreen() + "\n(polled for keys without end)"};
  AdvanceClock(timeoutMs);
  return InputState::TimedOut;
}

std::string ScriptedBackend::CurrentScreen() const { return lastScreen_ ? ScreenText(*lastScreen_) : std::string(); }

uint16_t ScriptedBackend::TakeKey() {
  if (script_.empty() || script_.front().isBreak) throw std::logic_error("TakeKey without a key ready");
  const uint16_t code = script_.front().code;
  script_.pop_front();
  return code;
}

bool ScriptedBackend::TakeBreakRequest() {
  if (script_.empty() || !script_.front().isBreak) return false;
  script_.pop_front();
  return true;
}

void ScriptedBackend::Show(const TextScreen& screen) {
  lastScreen_ = &screen;
}

void ScriptedBackend::AdvanceClock(int milliseconds) {
  if (milliseconds > 0) now_ += milliseconds;
  if (now_ > kRunawayMilliseconds) throw ScriptExhausted{CurrentScreen() + "\n(fake clock ran away)"};
}

std::string ScreenText(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    std::string line = screen.RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace platform
