#include "platform/terminal/terminal_probe.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/terminal/terminal_output.h"

namespace platform {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

TerminalProbe ProbeTerminal(int timeoutMs) {
  TerminalProbe probe;
  probe.term = Environment("TERM");
  probe.override = Environment("QUORVEL_GRAPHICS");
  probe.environment.termProgram = Environment("TERM_PROGRAM");
  for (const std::string_view marker : kTerminalMarkers) {
    if (std::getenv(std::string(marker).c_str()) != nullptr) probe.environment.markers.emplace_back(marker);
  }
  probe.multiplexer = !Environment("TMUX").empty() || !Environment("STY").empty() ||
                      probe.term.starts_with("screen") || probe.term.starts_with("tmux");
  if (tcgetpgrp(STDIN_FILENO) != getpgrp()) return probe;

  struct termios saved {};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return probe;
  // A signal from outside waits until the terminal is back as it was.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &before);
  struct termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return probe;
  }

  // The kitty query shows as text on the Linux console; tmux and screen take it for the
  // pane's title. The Linux console knows neither XTVERSION nor DA2 and has one name.
  const bool linuxConsole = probe.term == "linux" || probe.term.starts_with("linux-");
  const bool kittyQuery = !linuxConsole && !probe.multiplexer;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(timeoutMs);
  const auto graceDeadline = deadline + std::chrono::milliseconds(kReplyGraceMs);
  ProbeReplyParser parser;
  if (WriteWithin(STDOUT_FILENO, ProbeQueries(kittyQuery, !linuxConsole), timeoutMs)) {
    probe.probed = true;
    while (!parser.Replies().answeredDa1) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          (parser.Holding() ? graceDeadline : deadline) - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      std::string bytes;
      const InputRead read = ReadInput(STDIN_FILENO, static_cast<int>(left.count()), bytes);
      if (read == InputRead::Ended) break;
      parser.Feed(bytes);
    }
  }
  probe.roundTripMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // A reply still unfinished after the grace goes to the keyboard's reader, which reads it to
  // its end and drops it.
  probe.typeahead = parser.TakeOther() + parser.Held();
  probe.replies = parser.Replies();
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return probe;
}

}  // namespace platform
