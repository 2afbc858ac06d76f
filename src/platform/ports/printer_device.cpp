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

bool PrinterDevice::Open() {
  lastError_.clear();
  switch (target_.kind) {
    case PortTarget::Kind::Standard:
      // A printer that is off or busy must not hold up the open itself.
      if (!target_.path.empty() && OpenDevice(target_.path)) return true;
      return OpenSpool(ResolveDosPath(target_.spool), false);
    case PortTarget::Kind::Path: {
      // The user's path: a file (or nothing yet) is spooled to, anything else written to.
      std::error_code ec;
      const std::filesystem::file_status status = std::filesystem::status(target_.path, ec);
      if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
        return OpenSpool(target_.path, true);
      }
      if (OpenDevice(target_.path)) return true;
      lastError_ = "cannot open " + target_.path.string() + ": " + std::strerror(errno);
      return false;
    }
    case PortTarget::Kind::Command: return StartCommand();
  }
  return false;
}

bool PrinterDevice::OpenDevice(const std::filesystem::path& path) {
  fd_.Reset(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (fd_.IsOpen()) destination_ = path;
  return fd_.IsOpen();
}

bool PrinterDevice::OpenSpool(const std::filesystem::path& spool, bool followLinks) {
  SpoolJob& job = spool_.emplace(spool, followLinks);
  if (!job.Begin()) {
    lastError_ = job.LastError();
    spool_.reset();
    return false;
  }
  destination_ = job.Spool();
  return true;
}

bool PrinterDevice::StartCommand() {
  CommandPipe& command = command_.emplace(target_.command);
  destination_ = "|" + target_.command;
  if (command.Begin()) return true;
  lastError_ = command.LastError();
  command_.reset();
  return false;
}

bool PrinterDevice::WriteGathered() {
  const bool written = spool_ ? spool_->Write(gathered_) : command_->Write(gathered_);
  gathered_.clear();
  if (!written) lastError_ = spool_ ? spool_->LastError() : command_->LastError();
  return written;
}

WriteOutcome PrinterDevice::TryWriteByte(uint8_t byte) {
  if (!IsOpen() && !Open()) return WriteOutcome::Failed;
  if (spool_ || command_) {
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

// A command's job is complete here: it is started on the whole of it, and then waited for.
WriteOutcome PrinterDevice::TryDrain() {
  if (!command_) return WriteOutcome::Written;
  if (!command_->Running() && !commandStarted_) {
    if (!gathered_.empty() && !WriteGathered()) return WriteOutcome::Failed;
    commandStarted_ = true;
    if (!command_->Start()) {
      lastError_ = command_->LastError();
      return WriteOutcome::Failed;
    }
  }
  return command_->Ended() ? WriteOutcome::Written : WriteOutcome::Busy;
}

bool PrinterDevice::Finish(bool keep) {
  bool written = true;
  if (command_) {
    // A command is only done once it has ended well; one still running is stopped.
    if (keep && (!commandStarted_ || !command_->Ended())) {
      written = false;
      if (lastError_.empty()) lastError_ = ShownName(destination_.string()) + " did not end";
    } else if (keep && !command_->Succeeded()) {
      written = false;
      lastError_ = command_->LastError();
    }
    command_.reset();
    commandStarted_ = false;
  }
  if (spool_) {
    if (keep) {
      written = (gathered_.empty() || WriteGathered()) && spool_->Commit();
      if (!written) lastError_ = spool_->LastError();
      notice_ = spool_->Notice();
    }
    spool_.reset();  // drops whatever was not appended
  }
  gathered_.clear();
  fd_.Reset();
  return written;
}

PrinterDevice ParallelPrinter(int port) {
  return PrinterDevice(TargetFromEnvironment("LPT" + std::to_string(port), StandardParallelTarget(port)));
}

}  // namespace platform
