#include "platform/terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace platform {

namespace {

// Poll waits this long at most before looking at the ending check again.
constexpr int kPollSliceMs = 100;
// Room in the pipe for the largest screen update curses makes at once, many times over.
constexpr int kCursesPipeBytes = 1 << 20;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A second open of the terminal device: its non-blocking flag is ours alone, where one set
// on the inherited descriptor would be the shell's too.
int OwnNonBlockingDescriptor(int fd) {
  const char* name = ttyname(fd);
  if (name == nullptr) return -1;
  return open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

TerminalOutput::TerminalOutput(int fd, EndingCheck ending) : terminal_(fd), out_(fd), ending_(ending) {
  if (const int own = OwnNonBlockingDescriptor(fd); own >= 0) {
    out_ = own;
    ownOut_ = true;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  fcntl(ends[1], F_SETPIPE_SZ, kCursesPipeBytes);
  pipeRead_ = ends[0];
  cursesStream_ = fdopen(ends[1], "w");
  if (cursesStream_ == nullptr) {
    close(ends[1]);
    return;
  }
  setvbuf(cursesStream_, nullptr, _IONBF, 0);
}

TerminalOutput::~TerminalOutput() {
  Drain();
  if (cursesStream_ != nullptr) fclose(cursesStream_);
  if (pipeRead_ >= 0) close(pipeRead_);
  if (ownOut_) close(out_);
}

void TerminalOutput::Drain() {
  if (pipeRead_ < 0) return;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(pipeRead_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    WriteNow(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

bool TerminalOutput::Write(std::string_view bytes) {
  Drain();
  return WriteNow(bytes);
}

bool TerminalOutput::WriteNow(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && !gone_) {
    const ssize_t n = write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // EINTR: the blocking descriptor (no device name to open again) was interrupted.
      if (!WaitForRoom()) return false;
    } else {
      gone_ = true;
    }
  }
  return done == bytes.size();
}

bool TerminalOutput::WaitForRoom() {
  for (;;) {
    int slice = kPollSliceMs;
    if (ending_ != nullptr && ending_()) {
      if (!endingDeadlineMs_) endingDeadlineMs_ = NowMs() + kEndingGraceMs;
      const int64_t left = *endingDeadlineMs_ - NowMs();
      if (left <= 0) return false;
      slice = static_cast<int>(std::min<int64_t>(left, slice));
    }
    struct pollfd output {out_, POLLOUT, 0};
    if (poll(&output, 1, slice) <= 0) continue;
    if (output.revents & POLLOUT) return true;
    if (output.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      gone_ = true;
      return false;
    }
  }
}

bool WriteWithin(int fd, std::string_view bytes, int timeoutMs) {
  const int own = OwnNonBlockingDescriptor(fd);
  const int out = own >= 0 ? own : fd;
  const int64_t deadline = NowMs() + timeoutMs;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(out, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    const int64_t left = deadline - NowMs();
    if (n == 0 || (errno != EINTR && errno != EAGAIN) || left <= 0) break;
    struct pollfd output {out, POLLOUT, 0};
    poll(&output, 1, static_cast<int>(left));
  }
  if (own >= 0) close(own);
  return done == bytes.size();
}

InputRead ReadInput(int fd, int timeoutMs, std::string& into) {
  struct pollfd input {fd, POLLIN, 0};
  if (poll(&input, 1, std::max(timeoutMs, 0)) <= 0) return InputRead::Nothing;
  if ((input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return InputRead::Nothing;
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return InputRead::Bytes;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return InputRead::Nothing;
  return InputRead::Ended;
}

}  // namespace platform
