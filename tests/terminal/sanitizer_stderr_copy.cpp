// Linked into the sanitized program only, for the terminal tests: UBSan of this compiler writes
// its reports to standard error whatever log_path says, and in a terminal test standard error
// is the pane. With QUORVEL_SANITIZER_LOG set, everything the program writes there also goes
// into that file (through tee, which shows the rest as before), so that the test runner can
// read every report.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// The copy's tee, and standard error as it was before.
pid_t g_tee = -1;
int g_standardError = -1;

// At the end, standard error goes straight out again and tee is waited for, so that nothing
// it still holds comes after the program's end.
void FinishTheCopy() {
  if (g_tee < 0) return;
  ::dup2(g_standardError, STDERR_FILENO);
  while (::waitpid(g_tee, nullptr, 0) < 0 && errno == EINTR) {
  }
}

__attribute__((constructor)) void CopyStandardErrorToTheLog() {
  const char* log = std::getenv("QUORVEL_SANITIZER_LOG");
  if (log == nullptr || *log == '\0') return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  const pid_t pid = ::fork();
  if (pid < 0) return;
  if (pid == 0) {
    ::dup2(ends[0], STDIN_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    ::execlp("tee", "tee", "-a", log, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  g_tee = pid;
  g_standardError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  ::dup2(ends[1], STDERR_FILENO);
  ::close(ends[0]);
  ::close(ends[1]);
  std::atexit(FinishTheCopy);
}

}  // namespace
