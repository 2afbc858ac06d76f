#include "platform/ports/printer_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/file_system.h"

namespace platform {

namespace {

// Why a write that took no byte failed: the system's reason, or no progress without one.
std::string WriteFailure(const std::filesystem::path& destination, ssize_t written) {
  return "cannot write " + destination.string() + ": " +
         (written < 0 ? std::strerror(errno) : "the device takes no more bytes");
}

// Single bytes for a spool job are gathered and written a block at a time: a plot at a
// large magnification is tens of megabytes, and a system call per byte made it most of a
// minute.
constexpr size_t kSpoolBlock = 64 * 1024;

}  // namespace

PrinterDevice::PrinterDevice(std::filesystem::path devicePath, std::string spoolName)
    : devicePath_(std::move(devicePath)), spoolName_(std::move(spoolName)) {}

bool PrinterDevice::Open() {
  if (!devicePath_.empty()) {
    // A printer that is off or busy must not hold up the open itself.
    fd_.Reset(::open(devicePath_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (fd_.IsOpen()) {
      destination_ = devicePath_;
      return true;
    }
  }
  return OpenSpool();
}

bool PrinterDevice::OpenSpool() {
  SpoolJob& job = spool_.emplace(ResolveDosPath(spoolName_), false);
  if (!job.Begin()) {
    lastError_ = job.LastError();
    spool_.reset();
    return false;
  }
  destination_ = job.Spool();
  return true;
}

bool PrinterDevice::WriteGathered() {
  const bool written = spool_->Write(gathered_);
  gathered_.clear();
  if (!written) lastError_ = spool_->LastError();
  return written;
}

WriteOutcome PrinterDevice::TryWriteByte(uint8_t byte) {
  if (!IsOpen() && !Open()) return WriteOutcome::Failed;
  if (spool_) {
    gathered_.push_back(static_cast<char>(byte));
    return gathered_.size() < kSpoolBlock || WriteGathered() ? WriteOutcome::Written : WriteOutcome::Failed;
  }
  for (;;) {
    const ssize_t written = ::write(fd_.Get(), &byte, 1);
    if (written == 1) return WriteOutcome::Written;
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return WriteOutcome::Busy;
    lastError_ = WriteFailure(destination_, written);
    return WriteOutcome::Failed;
  }
}

bool PrinterDevice::Finish(bool keep) {
  bool written = true;
  if (spool_) {
    if (keep) {
      written = (gathered_.empty() || WriteGathered()) && spool_->Commit();
      if (!written) lastError_ = spool_->LastError();
    }
    spool_.reset();  // drops whatever was not appended
  }
  gathered_.clear();
  fd_.Reset();
  return written;
}

PrinterDevice ParallelPrinter(int port) {
  const std::string number = std::to_string(port);
  return PrinterDevice("/dev/lp" + std::to_string(port - 1), "LPT" + number + ".PRN");
}

}  // namespace platform
