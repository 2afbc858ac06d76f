#pragma once
// A parallel printer port as a byte sink: the system's printer device when it can be
// opened, otherwise a spool file in the current directory that the user sends on with
// any raw print command. Nothing is opened until the first byte is written, so a run
// that prints nothing leaves no spool file behind.
//
// A job for the spool file gathers in a private temporary file and reaches the spool whole
// at Finish, or not at all (see SpoolJob). The default spool names are never followed
// through a link: a link is refused like a FIFO or a device.
//
// Nothing here blocks: the device is opened without waiting, and a busy device says so;
// the ports do the waiting and keep its time-out.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ports/spool_job.h"
#include "platform/ports/unique_fd.h"

namespace platform {

// One byte offered to the printer without waiting.
enum class WriteOutcome { Written, Busy, Failed };

class PrinterDevice {
 public:
  // devicePath is tried first; the spool file spoolName (a DOS name, resolved when it is
  // opened) is used when the device cannot be opened.
  PrinterDevice(std::filesystem::path devicePath, std::string spoolName);
  PrinterDevice(PrinterDevice&&) = default;
  PrinterDevice& operator=(PrinterDevice&&) = default;

  // One byte if the device takes it now; the caller does the waiting.
  WriteOutcome TryWriteByte(uint8_t byte);
  // The end of a job: a spool job is appended to the spool whole when keep is set and
  // dropped otherwise; false when its bytes could not be written. The device is closed
  // either way; the next byte opens it again for the next job.
  bool Finish(bool keep = true);

  bool IsOpen() const { return fd_.IsOpen() || (spool_ && spool_->Begun()); }
  // What the bytes go to once opened (the device or the spool file); empty before.
  const std::filesystem::path& Destination() const { return destination_; }
  // Why the last write failed, one line.
  const std::string& LastError() const { return lastError_; }

 private:
  bool Open();
  bool OpenSpool();
  bool WriteGathered();

  std::filesystem::path devicePath_;
  std::string spoolName_;
  std::filesystem::path destination_;
  std::string lastError_;
  UniqueFd fd_;                     // the device
  std::optional<SpoolJob> spool_;   // or the spool file's job
  std::string gathered_;            // spool bytes not yet written
};

// LPT1 or LPT2: /dev/lp0 or /dev/lp1, else the spool file LPT1.PRN or LPT2.PRN.
PrinterDevice ParallelPrinter(int port);

}  // namespace platform
