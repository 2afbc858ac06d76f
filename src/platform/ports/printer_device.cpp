#include "platform/ports/printer_device.h"

#include <fcntl.h>
#include <sys/stat.h>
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

constexpr size_t kSpoolBlock = 64 * 1024;

}  // namespace

int OpenSpoolFile(const std::filesystem::path& path, std::string& error) {
  const std::string notRegular = path.string() + " is not a regular file";
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error = notRegular;
    return -1;
  }
  // O_NONBLOCK: should a FIFO appear under that name meanwhile, the open must not hang on
  // it; it is refused just below.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = notRegular;
    return -1;
  }
  return fd;
}

PrinterDevice::PrinterDevice(std::filesystem::path devicePath, std::string spoolName)
    : devicePath_(std::move(devicePath)), spoolName_(std::move(spoolName)) {}

PrinterDevice::~PrinterDevice() { Close(); }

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
  const std::filesystem::path spool = ResolveDosPath(spoolName_);
  fd_.Reset(OpenSpoolFile(spool, lastError_));
  if (!fd_.IsOpen()) return false;
  destination_ = spool;
  spooling_ = true;
  spoolStart_ = ::lseek(fd_.Get(), 0, SEEK_END);
  return true;
}

bool PrinterDevice::WriteGathered() {
  std::string_view bytes = gathered_;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_.Get(), bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    lastError_ = WriteFailure(destination_, written);
    gathered_.clear();
    return false;
  }
  gathered_.clear();
  return true;
}

WriteOutcome PrinterDevice::TryWriteByte(uint8_t byte) {
  if (!fd_.IsOpen() && !Open()) return WriteOutcome::Failed;
  if (spooling_) {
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
  if (!keep) gathered_.clear();
  const bool written = gathered_.empty() || WriteGathered();
  if (spooling_ && (!keep || !written) && spoolStart_ >= 0 && ::ftruncate(fd_.Get(), spoolStart_) != 0) {
    lastError_ = WriteFailure(destination_, -1);
  }
  Close();
  return written;
}

void PrinterDevice::Close() {
  if (!gathered_.empty()) WriteGathered();
  fd_.Reset();
  spooling_ = false;
}

PrinterDevice ParallelPrinter(int port) {
  const std::string number = std::to_string(port);
  return PrinterDevice("/dev/lp" + std::to_string(port - 1), "LPT" + number + ".PRN");
}

}  // namespace platform
