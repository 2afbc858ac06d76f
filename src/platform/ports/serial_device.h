#pragma once
// A serial printer line: the system's serial device configured through termios. Without
// such a device the port spools to a file instead, which takes every byte at once (the
// ports do that through a PrinterDevice). The printer layer drives the handshake itself
// (CTS and DSR, RTS, a time-out), so the line only answers single questions and never
// waits.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// Line parameters, already checked by the caller: speed 110 to 9600, parity 'N', 'E' or
// 'O', 1 or 2 stop bits, 7 or 8 data bits.
struct SerialLineSettings {
  int speed = 9600;
  char parity = 'N';
  int stopBits = 1;
  int dataBits = 8;
};

struct ModemLines {
  bool cts = true;
  bool dsr = true;
};

class SerialLink {
 public:
  virtual ~SerialLink() = default;
  // The printer's handshake lines; a line without modem lines reports both as set.
  virtual ModemLines Modem() = 0;
  // True when a byte written now is taken without waiting.
  virtual bool TransmitterReady() = 0;
  virtual bool WriteByte(uint8_t byte) = 0;
  // Takes up to size bytes that have arrived, without waiting; 0 when there are none.
  virtual size_t ReadAvailable(uint8_t* buffer, size_t size) = 0;
  // Request to send; ignored by a line without modem lines.
  virtual void SetRts(bool on) = 0;
  // Where the bytes go, and why the last write failed (one line).
  virtual std::string Destination() const = 0;
  virtual std::string LastError() const = 0;
};

struct SerialOpenResult {
  std::unique_ptr<SerialLink> link;  // the line; empty when the port spools or on failure
  std::string error;                 // why it failed, one line; empty when it spools
};

// Opens and configures devicePath. When it does not exist or cannot be opened as a
// terminal, there is no line and no error: the port spools to spoolName instead. A
// terminal that refuses the settings is a failure. The line puts the device's settings
// back and closes it when destroyed.
SerialOpenResult OpenSerialLink(const std::filesystem::path& devicePath, const std::string& spoolName,
                                const SerialLineSettings& settings);

}  // namespace platform
