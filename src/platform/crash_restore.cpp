#include "platform/crash_restore.h"

#include <atomic>
#include <csignal>

namespace platform {

namespace {

// Read by a signal handler, so the descriptor is published only after its settings are
// stored, and taken away before the slot is reused.
struct RememberedLine {
  volatile std::sig_atomic_t fd = -1;
  termios settings{};
};

RememberedLine g_lines[kRememberedLineSlots];

}  // namespace

bool RememberLineSettings(int fd, const termios& settings) {
  for (RememberedLine& line : g_lines) {
    if (line.fd != -1) continue;
    line.settings = settings;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    line.fd = fd;
    return true;
  }
  return false;
}

void ForgetLineSettings(int fd) {
  for (RememberedLine& line : g_lines) {
    if (line.fd == fd) line.fd = -1;
  }
}

void RestoreRememberedLines() {
  for (const RememberedLine& line : g_lines) {
    const int fd = line.fd;
    if (fd >= 0) tcsetattr(fd, TCSANOW, &line.settings);
  }
}

}  // namespace platform
