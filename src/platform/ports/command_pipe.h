#pragma once
// A print job piped into a command: the job is gathered whole in a private temporary file
// first, and only then is `sh -c COMMAND` started in the current directory with that file as
// its standard input, its own output kept apart (never on the terminal) to say why it failed.
// A kill of the program at any moment therefore never hands the command half a job: before
// the job is complete there is no command, and once it runs it has the whole job. The job
// went when the command exited with status 0 having read all of it (the file's offset, which
// the command shares, tells how far it read).
//
// Nothing here waits: the end of the command is asked for until it has come. The ports do
// the waiting.

#include <sys/types.h>

#include <cstdint>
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

  // Creates the job's temporary file; false, with the reason, when it cannot.
  bool Begin();
  // Adds bytes to the job; false, with the reason, when the temporary file takes no more.
  bool Write(std::string_view bytes);
  // Starts the command on the whole job; false, with the reason, when it cannot start.
  bool Start();
  bool Running() const { return pid_ > 0; }
  // Asks whether the started command has ended: false while it runs on.
  bool Ended();
  // Once ended: true when it exited with status 0 and read the whole job, otherwise the
  // reason is in LastError.
  bool Succeeded();
  // Stops a command that still runs (the print abandoned) and waits for its end.
  void Stop();

  const std::string& Command() const { return command_; }
  // The program it runs, to name it in a message that has to fit a screen line.
  std::string Name() const;
  const std::string& LastError() const { return error_; }

 private:
  std::string OutputLine() const;

  std::string command_;
  UniqueFd job_;     // the gathered job, the command's standard input
  UniqueFd output_;  // what it wrote to standard output and error
  int64_t jobSize_ = 0;
  pid_t pid_ = -1;
  int status_ = 0;   // its wait status once ended
  bool ended_ = false;
  std::string error_;
};

}  // namespace platform
