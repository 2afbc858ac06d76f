#include "platform/ports/command_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr size_t kShownOutput = 4096;

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void RunInChild(const char* command, int input, int output, pid_t parent) {
  ::setpgid(0, 0);  // its own group, so that stopping it reaches whatever it started
  // A program killed in the middle of a job must not leave a command behind that would
  // print the half it had.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  ::dup2(input, STDIN_FILENO);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(output, STDERR_FILENO);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD}) ::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
  ::_exit(127);
}

std::string Reason() { return std::strerror(errno); }

}  // namespace

CommandPipe::CommandPipe(CommandPipe&& other) noexcept
    : command_(std::move(other.command_)),
      input_(std::move(other.input_)),
      output_(std::move(other.output_)),
      pid_(std::exchange(other.pid_, -1)),
      status_(other.status_),
      ended_(other.ended_),
      error_(std::move(other.error_)) {}

CommandPipe& CommandPipe::operator=(CommandPipe&& other) noexcept {
  if (this != &other) {
    Stop();
    command_ = std::move(other.command_);
    input_ = std::move(other.input_);
    output_ = std::move(other.output_);
    pid_ = std::exchange(other.pid_, -1);
    status_ = other.status_;
    ended_ = other.ended_;
    error_ = std::move(other.error_);
  }
  return *this;
}

bool CommandPipe::Start() {
  // A socket rather than a pipe: a command that ends early makes the next write fail
  // instead of raising SIGPIPE in the program.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    error_ = "cannot start " + Name() + ": " + Reason();
    return false;
  }
  input_.Reset(ends[0]);
  UniqueFd childInput(ends[1]);
  ::shutdown(input_.Get(), SHUT_RD);
  output_.Reset(::memfd_create("quorvel-print-command", MFD_CLOEXEC));
  if (!output_.IsOpen()) output_.Reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    error_ = "cannot start " + Name() + ": " + Reason();
    input_.Reset();
    return false;
  }
  if (pid == 0) RunInChild(command_.c_str(), childInput.Get(), output_.Get(), parent);
  pid_ = pid;
  ended_ = false;
  ::fcntl(input_.Get(), F_SETFL, ::fcntl(input_.Get(), F_GETFL) | O_NONBLOCK);
  return true;
}

bool CommandPipe::WriteSome(std::string_view& bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(input_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    error_ = Name() + " takes no more bytes";
    return false;
  }
  return true;
}

bool CommandPipe::Ended() {
  if (pid_ <= 0) return true;
  input_.Reset();  // the end of the job for the command
  const pid_t got = ::waitpid(pid_, &status_, WNOHANG);
  if (got == 0 || (got < 0 && errno == EINTR)) return false;
  pid_ = -1;
  ended_ = got > 0;
  return true;
}

bool CommandPipe::Succeeded() {
  if (ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0) return true;
  std::string why = !ended_                ? "lost"
                    : WIFEXITED(status_)   ? "exit status " + std::to_string(WEXITSTATUS(status_))
                    : WIFSIGNALED(status_) ? std::string("ended by signal ") + std::to_string(WTERMSIG(status_))
                                           : "ended";
  const std::string said = OutputLine();
  error_ = Name() + " failed, " + why + (said.empty() ? std::string() : ": " + said);
  return false;
}

void CommandPipe::Stop() {
  // Stopped before its input closes: it never sees the end of a job that did not end.
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  input_.Reset();
  output_.Reset();
}

std::string CommandPipe::Name() const {
  const size_t start = command_.find_first_not_of(" \t");
  if (start == std::string::npos) return "sh";
  return command_.substr(start, command_.find_first_of(" \t;|&<>", start) - start);
}

// The last line the command wrote, cut short: what a failing command says is usually there.
std::string CommandPipe::OutputLine() const {
  if (!output_.IsOpen()) return {};
  const off_t size = ::lseek(output_.Get(), 0, SEEK_END);
  if (size <= 0) return {};
  const off_t from = size > static_cast<off_t>(kShownOutput) ? size - static_cast<off_t>(kShownOutput) : 0;
  std::string text(static_cast<size_t>(size - from), '\0');
  const ssize_t got = ::pread(output_.Get(), text.data(), text.size(), from);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  const size_t lineStart = text.find_last_of('\n');
  return lineStart == std::string::npos ? text : text.substr(lineStart + 1);
}

}  // namespace platform
