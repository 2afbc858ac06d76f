#pragma once
// A print job piped into a command: `sh -c COMMAND` started in the current directory, the
// job's bytes on its standard input, its own output kept apart (never on the terminal) to
// say why it failed. The command is one job: its input is closed at the job's end and its
// exit status decides whether the job went; a job cut short stops it first, so that
// nothing half-printed is handed on.
//
// Nothing here waits: the input takes bytes or is busy, and the end of the command is
// asked for until it has come. The ports do the waiting and keep the time-out.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/ports/unique_fd.h"

namespace platform {

class CommandPipe {
 public:
  explicit CommandPipe(std::string command) : command_(std::move(command)) {}
  ~CommandPipe() { Stop(); }
  CommandPipe(CommandPipe&& other) noexcept;
  CommandPipe& operator=(CommandPipe&& other) noexcept;

  // Starts the command; false, with the reason, when it cannot start.
  bool Start();
  bool Running() const { return pid_ > 0; }
  // Writes what the command takes now from the front of bytes and removes it there. False
  // when the command takes no more (it ended, or closed its input).
  bool WriteSome(std::string_view& bytes);
  // Closes the command's input, then asks whether it has ended: false while it runs on.
  bool Ended();
  // Once ended: true when it exited with status 0, otherwise the reason is in LastError.
  bool Succeeded();
  // Stops a command that still runs (the whole job cut short) and waits for its end.
  void Stop();

  const std::string& Command() const { return command_; }
  // The program it runs, to name it in a message that has to fit a screen line.
  std::string Name() const;
  const std::string& LastError() const { return error_; }

 private:
  std::string OutputLine() const;

  std::string command_;
  UniqueFd input_;   // the command's standard input
  UniqueFd output_;  // what it wrote to standard output and error
  pid_t pid_ = -1;
  int status_ = 0;   // its wait status once ended
  bool ended_ = false;
  std::string error_;
};

}  // namespace platform
