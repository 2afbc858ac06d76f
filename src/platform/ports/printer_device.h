#pragma once
// A parallel printer port as a byte sink: the system's printer device when it can be
// opened, otherwise a spool file in the current directory that the user sends on with
// any raw print command. Nothing is opened until the first byte is written, so a run
// that prints nothing leaves no spool file behind. Each write answers with the status
// byte of the printer service: 90h ready, 08h I/O error.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

namespace printer_status {
inline constexpr uint8_t kReady = 0x90;    // not busy, selected
inline constexpr uint8_t kIoError = 0x08;  // the write failed
}  // namespace printer_status

class PrinterDevice {
 public:
  // devicePath is tried first; spoolPath (a DOS name, resolved when it is opened) is
  // appended to when the device cannot be opened.
  PrinterDevice(std::filesystem::path devicePath, std::string spoolName);
  ~PrinterDevice();
  PrinterDevice(PrinterDevice&& other) noexcept;
  PrinterDevice& operator=(PrinterDevice&& other) noexcept;
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  uint8_t WriteByte(uint8_t byte) { return Write(std::string_view(reinterpret_cast<const char*>(&byte), 1)); }
  // All the bytes, or the I/O error status as soon as one cannot be written.
  uint8_t Write(std::string_view bytes);
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  // What the bytes go to once opened (the device or the spool file); empty before.
  const std::filesystem::path& Destination() const { return destination_; }
  // Why the last write failed, one line.
  const std::string& LastError() const { return lastError_; }

 private:
  bool Open();

  std::filesystem::path devicePath_;
  std::string spoolName_;
  std::filesystem::path destination_;
  std::string lastError_;
  int fd_ = -1;
};

// LPT1 or LPT2: /dev/lp0 or /dev/lp1, else the spool file LPT1.PRN or LPT2.PRN.
PrinterDevice ParallelPrinter(int port);

}  // namespace platform
