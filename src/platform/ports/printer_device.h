#pragma once
// A parallel printer port as a byte sink: the system's printer device when it can be
// opened, otherwise a spool file in the current directory that the user sends on with
// any raw print command. Nothing is opened until the first byte is written, so a run
// that prints nothing leaves no spool file behind.
//
// Nothing here blocks: the device and the spool file are opened without waiting, a spool
// that is not a regular file (a FIFO, a device) is refused, and a busy device says so; the
// ports do the waiting and keep its time-out.
//
// Single bytes for a spool file are gathered and written a block at a time: a plot at a
// large magnification is tens of megabytes, and a system call per byte made it most of a
// minute. Finish, at the end of a job, writes what is gathered and says whether it went.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/ports/unique_fd.h"

namespace platform {

// One byte offered to the printer without waiting.
enum class WriteOutcome { Written, Busy, Failed };

class PrinterDevice {
 public:
  // devicePath is tried first; spoolPath (a DOS name, resolved when it is opened) is
  // appended to when the device cannot be opened.
  PrinterDevice(std::filesystem::path devicePath, std::string spoolName);
  ~PrinterDevice();
  PrinterDevice(PrinterDevice&&) = default;
  PrinterDevice& operator=(PrinterDevice&&) = default;

  // One byte if the device takes it now; the caller does the waiting.
  WriteOutcome TryWriteByte(uint8_t byte);
  // The end of a job: writes the gathered spool bytes and closes; false when they could
  // not be written. A job cut short (keep false), or whose last bytes found no room, is
  // taken out of the spool file again, so that no broken job stands in front of the next.
  bool Finish(bool keep = true);
  void Close();

  bool IsOpen() const { return fd_.IsOpen(); }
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
  UniqueFd fd_;
  bool spooling_ = false;  // fd_ is the spool file
  off_t spoolStart_ = 0;   // its size when opened
  std::string gathered_;   // spool bytes not yet written
};

// LPT1 or LPT2: /dev/lp0 or /dev/lp1, else the spool file LPT1.PRN or LPT2.PRN.
PrinterDevice ParallelPrinter(int port);

// Opens path for appending without waiting and without following it into anything but a
// regular file: -1 with the reason in error otherwise. Shared by the printer and serial
// spool files.
int OpenSpoolFile(const std::filesystem::path& path, std::string& error);

}  // namespace platform
