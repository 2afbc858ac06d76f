#pragma once
// A printer port as a byte sink, one job at a time: the system's printer device when it
// can be opened, otherwise a spool file in the current directory that the user sends on
// with any raw print command; or the device, file or command the user named for the port
// (see PortTarget). Nothing is opened or started until the first byte is written, so a run
// that prints nothing leaves no spool file behind and runs no command.
//
// A job for a spool file gathers in a private temporary file and reaches the spool whole
// at Finish, or not at all (see SpoolJob); a command's job gathers the same way and the
// command starts on the whole of it (see CommandPipe). The standard spool names are never followed
// through a link: a link is refused like a FIFO or a device.
//
// Nothing here blocks: the device is opened without waiting, and a busy device or command
// says so; the ports do the waiting and keep its time-out.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ports/command_pipe.h"
#include "platform/ports/port_target.h"
#include "platform/ports/spool_job.h"
#include "platform/ports/unique_fd.h"

namespace platform {

// One byte offered to the printer without waiting.
enum class WriteOutcome { Written, Busy, Failed };

class PrinterDevice {
 public:
  explicit PrinterDevice(PortTarget target) : target_(std::move(target)) {}
  // devicePath is tried first; the spool file spoolName (a DOS name, resolved when it is
  // opened) is used when the device cannot be opened.
  PrinterDevice(std::filesystem::path devicePath, std::string spoolName)
      : PrinterDevice(PortTarget{PortTarget::Kind::Standard, std::move(devicePath), std::move(spoolName), {}}) {}
  PrinterDevice(PrinterDevice&&) = default;
  PrinterDevice& operator=(PrinterDevice&&) = default;

  // One byte if the device takes it now; the caller does the waiting.
  WriteOutcome TryWriteByte(uint8_t byte);
  // Before Finish of a complete job: what is still on its way goes out, and a command is
  // started on the job and waited for. Busy while that is not done yet; Failed when it
  // cannot be.
  WriteOutcome TryDrain();
  // The end of a job: a spool job is appended to the spool whole when keep is set and
  // dropped otherwise; a command's job is kept when the command ended with status 0, and a
  // command still running is stopped. False when the job could not be delivered. The
  // device is closed either way; the next byte opens it again for the next job.
  bool Finish(bool keep = true);

  bool IsOpen() const { return fd_.IsOpen() || spool_.has_value() || command_.has_value(); }
  // What the bytes go to once opened (the device, the spool file, or "|" and the command);
  // empty before.
  const std::filesystem::path& Destination() const { return destination_; }
  // Why the last write failed, one line.
  const std::string& LastError() const { return lastError_; }
  // What the last Finish put right besides the job (see SpoolJob::Notice); empty when nothing.
  const std::string& Notice() const { return notice_; }
  // A command is waited for as long as it runs: it may have far to send the job.
  bool IsCommand() const { return target_.kind == PortTarget::Kind::Command; }

 private:
  bool Open();
  bool OpenDevice(const std::filesystem::path& path);
  bool OpenSpool(const std::filesystem::path& spool, bool followLinks);
  bool StartCommand();
  bool WriteGathered();

  PortTarget target_;
  std::filesystem::path destination_;
  std::string lastError_;
  std::string notice_;
  UniqueFd fd_;                        // the device
  std::optional<SpoolJob> spool_;      // or the spool file's job
  std::optional<CommandPipe> command_;  // or the command of the job
  std::string gathered_;               // spool or command bytes not yet written
  bool commandStarted_ = false;        // the job is complete and the command was started on it
};

// LPT1 or LPT2 (port 1 or 2) where QUORVEL_LPT1 or QUORVEL_LPT2 sends it; without one,
// /dev/lp0 or /dev/lp1, else the spool file LPT1.PRN or LPT2.PRN.
PrinterDevice ParallelPrinter(int port);

}  // namespace platform
