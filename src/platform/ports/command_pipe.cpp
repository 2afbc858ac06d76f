#include "platform/ports/command_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/files/file_system.h"

namespace platform {

namespace {

constexpr size_t kShownOutput = 4096;

// In the child, between fork and exec: only calls that are safe there. The command is not
// ended with the program: it has the whole job, and a printer should get all of it.
[[noreturn]] void RunInChild(const char* command, int input, int output) {
  ::setpgid(0, 0);  // its own group, so that stopping it reaches whatever it started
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

// A file nobody else can open, gone with its last descriptor: in the temporary directory, or
// in memory where that directory cannot hold one.
int PrivateTemporaryFile(const char* memoryName) {
  const char* directory = std::getenv("TMPDIR");
  if (directory == nullptr || *directory == '\0') directory = "/tmp";
  const int fd = OpenRetrying(directory, O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  return fd >= 0 ? fd : ::memfd_create(memoryName, MFD_CLOEXEC);
}

}  // namespace

CommandPipe::CommandPipe(CommandPipe&& other) noexcept
    : command_(std::move(other.command_)),
      job_(std::move(other.job_)),
      output_(std::move(other.output_)),
      jobSize_(other.jobSize_),
      pid_(std::exchange(other.pid_, -1)),
      status_(other.status_),
      ended_(other.ended_),
      error_(std::move(other.error_)) {}

CommandPipe& CommandPipe::operator=(CommandPipe&& other) noexcept {
  if (this != &other) {
    Stop();
    command_ = std::move(other.command_);
    job_ = std::move(other.job_);
    output_ = std::move(other.output_);
    jobSize_ = other.jobSize_;
    pid_ = std::exchange(other.pid_, -1);
    status_ = other.status_;
    ended_ = other.ended_;
    error_ = std::move(other.error_);
  }
  return *this;
}

bool CommandPipe::Begin() {
  job_.Reset(PrivateTemporaryFile("quorvel-print-job"));
  jobSize_ = 0;
  if (job_.IsOpen()) return true;
  error_ = "cannot gather the job for " + Name() + ": " + Reason();
  return false;
}

bool CommandPipe::Write(std::string_view bytes) {
  if (WriteAll(job_.Get(), bytes)) {
    jobSize_ += static_cast<int64_t>(bytes.size());
    return true;
  }
  error_ = "cannot gather the job for " + Name() + ": " + Reason();
  return false;
}

bool CommandPipe::Start() {
  if (::lseek(job_.Get(), 0, SEEK_SET) != 0) {
    error_ = "cannot start " + Name() + ": " + Reason();
    return false;
  }
  output_.Reset(PrivateTemporaryFile("quorvel-print-command"));
  if (!output_.IsOpen()) output_.Reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  const pid_t pid = ::fork();
  if (pid < 0) {
    error_ = "cannot start " + Name() + ": " + Reason();
    return false;
  }
  if (pid == 0) RunInChild(command_.c_str(), job_.Get(), output_.Get());
  pid_ = pid;
  ended_ = false;
  return true;
}

bool CommandPipe::Ended() {
  if (pid_ <= 0) return true;
  const pid_t got = ::waitpid(pid_, &status_, WNOHANG);
  if (got == 0 || (got < 0 && errno == EINTR)) return false;
  pid_ = -1;
  ended_ = got > 0;
  return true;
}

bool CommandPipe::Succeeded() {
  const off_t read = job_.IsOpen() ? ::lseek(job_.Get(), 0, SEEK_CUR) : -1;
  const bool exitedWell = ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  if (exitedWell && read >= jobSize_) return true;
  std::string why = !ended_                ? "lost"
                    : !exitedWell && WIFEXITED(status_) ? "exit status " + std::to_string(WEXITSTATUS(status_))
                    : WIFSIGNALED(status_) ? std::string("ended by signal ") + std::to_string(WTERMSIG(status_))
                    : exitedWell           ? "read " + std::to_string(read < 0 ? 0 : read) + " of the job's " +
                                       std::to_string(jobSize_) + " bytes"
                                           : "ended";
  const std::string said = OutputLine();
  error_ = Name() + " failed, " + why + (said.empty() ? std::string() : ": " + said);
  return false;
}

void CommandPipe::Stop() {
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  job_.Reset();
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
