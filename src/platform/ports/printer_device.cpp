#include "platform/ports/printer_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/file_system.h"

namespace platform {

PrinterDevice::PrinterDevice(std::filesystem::path devicePath, std::string spoolName)
    : devicePath_(std::move(devicePath)), spoolName_(std::move(spoolName)) {}

PrinterDevice::~PrinterDevice() { Close(); }

PrinterDevice::PrinterDevice(PrinterDevice&& other) noexcept
    : devicePath_(std::move(other.devicePath_)),
      spoolName_(std::move(other.spoolName_)),
      destination_(std::move(other.destination_)),
      lastError_(std::move(other.lastError_)),
      fd_(std::exchange(other.fd_, -1)) {}

PrinterDevice& PrinterDevice::operator=(PrinterDevice&& other) noexcept {
  if (this != &other) {
    Close();
    devicePath_ = std::move(other.devicePath_);
    spoolName_ = std::move(other.spoolName_);
    destination_ = std::move(other.destination_);
    lastError_ = std::move(other.lastError_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool PrinterDevice::Open() {
  if (!devicePath_.empty()) {
    fd_ = ::open(devicePath_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ >= 0) {
      destination_ = devicePath_;
      return true;
    }
  }
  const std::filesystem::path spool = ResolveDosPath(spoolName_);
  fd_ = ::open(spool.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    lastError_ = "cannot open " + spool.string() + ": " + std::strerror(errno);
    return false;
  }
  destination_ = spool;
  return true;
}

uint8_t PrinterDevice::Write(std::string_view bytes) {
  if (fd_ < 0 && !Open()) return printer_status::kIoError;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      lastError_ = "cannot write " + destination_.string() + ": " + std::strerror(errno);
      return printer_status::kIoError;
    }
    if (written == 0) {  // no progress: an error, never a loop without end
      lastError_ = "cannot write " + destination_.string() + ": the device takes no more bytes";
      return printer_status::kIoError;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return printer_status::kReady;
}

void PrinterDevice::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

PrinterDevice ParallelPrinter(int port) {
  const std::string number = std::to_string(port);
  return PrinterDevice("/dev/lp" + std::to_string(port - 1), "LPT" + number + ".PRN");
}

}  // namespace platform
