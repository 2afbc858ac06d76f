#include "platform/files/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr size_t kChunk = 64 * 1024;

// Why a file that exists is not read: only plain files are text files.
std::string NotAFileReason(mode_t mode) { return S_ISDIR(mode) ? std::strerror(EISDIR) : "not a regular file"; }

}  // namespace

LineReader::LineReader(const std::filesystem::path& path) {
  stopped_ = Result::Failed;
  struct stat info {};
  // Looked at before opening: opening a device can do things, and a pipe waits for a writer.
  if (::stat(path.c_str(), &info) != 0) {
    missing_ = errno == ENOENT;
    reason_ = std::strerror(errno);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    reason_ = NotAFileReason(info.st_mode);
    return;
  }
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    missing_ = errno == ENOENT;
    reason_ = std::strerror(errno);
    return;
  }
  // The name may have been given to something else between the look and the open.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason_ = NotAFileReason(info.st_mode);
    ::close(fd_);
    fd_ = -1;
    return;
  }
  opened_ = true;
  stopped_ = Result::Line;
}

LineReader LineReader::FromBytes(std::string_view bytes) {
  LineReader reader;
  reader.buffer_.assign(bytes);
  reader.opened_ = true;
  reader.endOfFile_ = true;
  return reader;
}

LineReader::LineReader(LineReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      opened_(other.opened_),
      missing_(other.missing_),
      endOfFile_(other.endOfFile_),
      stopped_(other.stopped_),
      buffer_(std::move(other.buffer_)),
      start_(other.start_),
      lineNumber_(other.lineNumber_),
      reason_(std::move(other.reason_)) {}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

LineReader::Result LineReader::Stop(Result result) {
  stopped_ = result;
  buffer_.clear();
  start_ = 0;
  return result;
}

// Reads the next piece of the file after what is buffered; false with the reason on an error.
bool LineReader::Fill() {
  buffer_.erase(0, start_);
  start_ = 0;
  const size_t kept = buffer_.size();
  buffer_.resize(kept + kChunk);
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data() + kept, kChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason_ = std::strerror(errno);
      buffer_.resize(kept);
      return false;
    }
    buffer_.resize(kept + static_cast<size_t>(got));
    if (got == 0) endOfFile_ = true;
    return true;
  }
}

LineReader::Result LineReader::Next(std::string& line) {
  if (stopped_ != Result::Line) return stopped_;
  for (;;) {
    const std::string_view rest = std::string_view(buffer_).substr(start_);
    const size_t lineFeed = rest.find('\n');
    if (lineFeed != std::string_view::npos || (endOfFile_ && !rest.empty())) {
      const std::string_view found = rest.substr(0, lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1);
      ++lineNumber_;
      if (WithoutLineEnd(found).size() > kMaxLineLength) return Stop(Result::TooLong);
      line.assign(found);
      start_ += found.size();
      return Result::Line;
    }
    if (endOfFile_) return Stop(Result::End);
    // One more byte than the bound may be the carriage return of the line end.
    if (rest.size() > kMaxLineLength + 1) {
      ++lineNumber_;
      return Stop(Result::TooLong);
    }
    if (!Fill()) {
      ++lineNumber_;
      return Stop(Result::Failed);
    }
  }
}

std::string LineReader::TooLongReason() {
  return "the line is longer than " + std::to_string(kMaxLineLength) + " characters";
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace platform
