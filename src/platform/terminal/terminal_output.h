#pragma once
// Bytes to and from the terminal where the terminal may stop taking them or go away: output
// waits in poll, never in write, so that an ending signal is noticed during a stall; curses
// draws into a pipe of its own that is passed on the same way.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class TerminalOutput {
 public:
  // True once the program is ending: from then on nothing is waited for long.
  using EndingCheck = bool (*)();
  // How long output may still wait, in all, once the program is ending; the rest is dropped.
  static constexpr int kEndingGraceMs = 200;

  // Writes to the terminal that `fd` is, through a descriptor of its own that never blocks.
  TerminalOutput(int fd, EndingCheck ending);
  ~TerminalOutput();
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;

  // Where curses writes (a pipe, or nothing when none could be made): its bytes reach the
  // terminal at the next Drain or Write.
  FILE* CursesStream() const { return cursesStream_; }
  // Every byte, in order after curses' own, unless the terminal went away or the program is
  // ending and the terminal takes nothing. False when bytes were dropped.
  bool Write(std::string_view bytes);
  void Drain();
  // The terminal failed (a hang-up): nothing more is written.
  bool Gone() const { return gone_; }
  // The descriptor written to, for a crash handler's last words.
  int Descriptor() const { return out_; }

 private:
  bool WaitForRoom();
  bool WriteNow(std::string_view bytes);

  int terminal_ = -1;
  int out_ = -1;       // terminal_, or our own non-blocking descriptor of it
  bool ownOut_ = false;
  int pipeRead_ = -1;
  FILE* cursesStream_ = nullptr;
  EndingCheck ending_;
  bool gone_ = false;
  std::optional<int64_t> endingDeadlineMs_;
};

// Every byte to the terminal that fd is, or false when it took not all of them within
// timeoutMs.
bool WriteWithin(int fd, std::string_view bytes, int timeoutMs);

// What one wait for input brought.
enum class InputRead { Bytes, Nothing, Ended };
// Waits up to timeoutMs for input on fd and appends what came. End of input or a failing
// terminal (the terminal closed) is Ended; a signal is Nothing.
InputRead ReadInput(int fd, int timeoutMs, std::string& into);

}  // namespace platform
