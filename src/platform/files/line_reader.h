#pragma once
// Text files read one line at a time, with a bound on the length of a line, so that reading
// a huge file, or one long line, costs neither much memory nor much time.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class LineReader {
 public:
  // Far longer than any line the program's own files hold.
  static constexpr size_t kMaxLineLength = 64 * 1024;

  enum class Result {
    Line,     // a line was read
    End,      // no more lines
    TooLong,  // the next line is longer than kMaxLineLength; reading stops there
    Failed,   // the file could not be opened or read; Reason() says why
  };

  // Opens a plain file; a directory, pipe or device is refused without being read.
  explicit LineReader(const std::filesystem::path& path);
  // Lines of bytes already in memory, with the same bound.
  static LineReader FromBytes(std::string_view bytes);

  LineReader(LineReader&& other) noexcept;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  LineReader& operator=(LineReader&&) = delete;
  ~LineReader();

  bool Opened() const { return opened_; }
  // The file did not exist (nothing by that name, or a link to nothing).
  bool Missing() const { return missing_; }

  // The next line with its line feed, if it has one. After anything but Line, every further
  // call gives the same answer.
  Result Next(std::string& line);
  // Line while reading may go on; otherwise why it stopped.
  Result Status() const { return stopped_; }
  // The 1-based number of the line last returned, or of the line that was too long or could
  // not be read.
  int LineNumber() const { return lineNumber_; }
  // The system's words for a failure to open or read, such as "Is a directory".
  const std::string& Reason() const { return reason_; }
  // What to say of a line beyond the bound.
  static std::string TooLongReason();

 private:
  LineReader() = default;
  bool Fill();
  Result Stop(Result result);

  int fd_ = -1;
  bool opened_ = false;
  bool missing_ = false;
  bool endOfFile_ = false;
  Result stopped_ = Result::Line;  // Line while reading goes on
  std::string buffer_;
  size_t start_ = 0;  // the first byte of buffer_ not yet returned
  int lineNumber_ = 0;
  std::string reason_;
};

// The line without its line feed and a carriage return before it (or at the very end).
std::string_view WithoutLineEnd(std::string_view line);

}  // namespace platform
