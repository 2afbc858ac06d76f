#include "platform/files/interrupted_run.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

// Read by the signal handler, so the name is published only once it is in place.
char g_temporary[4096];
volatile std::sig_atomic_t g_temporarySet = 0;

struct Ending {
  int sig;
  const char* line;
};
constexpr Ending kEndings[] = {
    {SIGINT, "quorvel: interrupted by signal SIGINT\n"},
    {SIGTERM, "quorvel: interrupted by signal SIGTERM\n"},
    {SIGHUP, "quorvel: interrupted by signal SIGHUP\n"},
};

void OnInterrupt(int sig) {
  if (g_temporarySet) ::unlink(g_temporary);
  for (const Ending& ending : kEndings) {
    if (ending.sig != sig) continue;
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, ending.line, std::strlen(ending.line));
  }
  ::_exit(128 + sig);
}

}  // namespace

void EndRunOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (const Ending& ending : kEndings) sigaddset(&action.sa_mask, ending.sig);
  for (const Ending& ending : kEndings) {
    // A signal the shell had ignored (a background job's SIGINT) stays ignored.
    struct sigaction current {};
    if (::sigaction(ending.sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(ending.sig, &action, nullptr);
  }
}

void RemoveOnInterrupt(const char* path) {
  g_temporarySet = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (std::strlen(path) >= sizeof g_temporary) return;
  std::strcpy(g_temporary, path);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_temporarySet = 1;
}

void KeepOnInterrupt() { g_temporarySet = 0; }

}  // namespace platform
