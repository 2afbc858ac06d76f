#include "platform/terminal/terminal_probe.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace platform {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return false;
      struct pollfd output {fd, POLLOUT, 0};
      if (poll(&output, 1, 1000) <= 0) return false;  // a terminal that takes nothing for a second
      continue;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

TerminalProbe ProbeTerminal(int timeoutMs) {
  TerminalProbe probe;
  probe.term = Environment("TERM");
  probe.override = Environment("QUORVEL_GRAPHICS");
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

  // The kitty query shows as text on the Linux console.
  const bool linuxConsole = probe.term == "linux" || probe.term.starts_with("linux-");
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(timeoutMs);
  const auto graceDeadline = deadline + std::chrono::milliseconds(kReplyGraceMs);
  ProbeReplyParser parser;
  if (WriteAll(STDOUT_FILENO, ProbeQueries(!linuxConsole))) {
    probe.probed = true;
    while (!parser.Replies().answeredDa1) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          (parser.Holding() ? graceDeadline : deadline) - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      struct pollfd input {STDIN_FILENO, POLLIN, 0};
      if (poll(&input, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) continue;
      parser.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
  }
  probe.roundTripMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // A reply cut off even after the grace is dropped with what is held of it.
  probe.typeahead = parser.TakeOther();
  probe.replies = parser.Replies();
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return probe;
}

}  // namespace platform
