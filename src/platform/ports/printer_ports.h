#pragma once
// The printer ports of one run: LPT1 and LPT2, and the serial port once the printer setup
// dialog has opened it, emulated as the BIOS printer and serial services drove them. The
// program holds one for the whole run; the screen dump, the listing and the setup dialog
// use it.
//
// Received serial bytes are drained by a non-blocking read at every send and at every
// wait of a send, which is when the printer talking back matters: no thread, nothing runs
// behind the program's back.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ports/port_status.h"
#include "platform/ports/port_target.h"
#include "platform/ports/printer_device.h"
#include "platform/ports/serial_device.h"

namespace platform {

// OpenSerialPort's results; kDeviceFailed is a serial device that refused the line
// settings (without a device the port spools, so that never happens on a machine
// without serial ports).
namespace serial_open {
inline constexpr int16_t kOpened = 0;
inline constexpr int16_t kBadPort = 1;
inline constexpr int16_t kBadSpeed = 2;
inline constexpr int16_t kBadParity = 3;
inline constexpr int16_t kBadStopBits = 4;
inline constexpr int16_t kBadDataBits = 5;
inline constexpr int16_t kDeviceFailed = 6;
}  // namespace serial_open

// The UART's modem control register as the port layer keeps it: DTR, RTS and OUT2 while
// sending, RTS dropped once the receive ring is nearly full.
namespace modem_control {
inline constexpr uint8_t kRts = 0x02;
inline constexpr uint8_t kSending = 0x0B;
inline constexpr uint8_t kHoldOff = 0x09;
}  // namespace modem_control

inline constexpr int kReceiveRingSize = 4096;
inline constexpr int kReceiveHoldOffCount = 4000;
inline constexpr int32_t kDefaultSerialSendTimeout = 300000;
inline constexpr int kDefaultParallelBusyTimeoutMs = 10000;

// The serial line byte of the BIOS serial service: speed, parity, stop bits and data
// bits codes ORed together. The arguments must have passed CheckSerialParameters.
uint8_t SerialLineByte(int16_t speed, char parity, int16_t stopBits, int16_t dataBits);
// The first failing check in the order port, speed, parity, stop bits, data bits, or 0.
int16_t CheckSerialParameters(int16_t portIndex, int16_t speed, char parity, int16_t stopBits, int16_t dataBits);

// What a port does while a byte waits: for a printer that is not ready, and the
// millisecond every serial byte takes, ready printer or not.
class PortWaiter {
 public:
  virtual ~PortWaiter() = default;
  // Waits that long, watching for the user abandoning the print: false once they have.
  virtual bool Wait(int milliseconds) = 0;
  // Told once a byte or the end of a job has waited kWaitingNoticeMs, so that the user
  // learns what the print waits for.
  virtual void Waiting() {}
};

inline constexpr int kWaitingNoticeMs = 1000;

struct SerialState {
  std::array<uint8_t, kReceiveRingSize> ring{};
  uint16_t head = 0;
  uint16_t count = 0;  // received since the port was opened; stops at its largest value
  uint8_t modemControl = 0;
};

// Where the serial ports go. Tests point the devices at pseudo-terminals or at nothing.
struct PortPaths {
  std::array<PortTarget, 2> serial{StandardSerialTarget(1), StandardSerialTarget(2)};
};

// COM1 and COM2 as QUORVEL_COM1 and QUORVEL_COM2 set them.
PortPaths SerialPathsFromEnvironment();

// At the start: the spool files of LPT1, LPT2, COM1 and COM2 (as the environment sets them)
// put back to their length before an append that a kill cut short. A line for each one put
// right, or that could not be.
std::vector<std::string> RecoverSpoolsOfPorts();

// Port numbers as the printer settings give them: 0 LPT1, 1 LPT2, 2 and 3 the open serial
// port, anything else LPT1.
inline bool IsSerialPort(int16_t port) { return port == 2 || port == 3; }

class PrinterPorts {
 public:
  using ParallelOpener = std::function<PrinterDevice(int port)>;
  using SerialOpener = std::function<SerialOpenResult(const std::filesystem::path&, const std::string&,
                                                      const SerialLineSettings&)>;

  PrinterPorts() = default;
  // Opens LPT1 and LPT2 (port 1 or 2) through opener, at the first byte of each job.
  explicit PrinterPorts(ParallelOpener opener, PortPaths serialPaths = {})
      : paths(std::move(serialPaths)), parallelOpener_(std::move(opener)) {}
  PrinterPorts(const PrinterPorts&) = delete;
  PrinterPorts& operator=(const PrinterPorts&) = delete;

  PortStatus SendByte(int16_t port, uint8_t byte, PortWaiter& waiter);
  // Every character in order; a failing one does not stop the rest. The status of the
  // last character, Ready for an empty text.
  PortStatus SendString(int16_t port, std::string_view text, PortWaiter& waiter);
  int16_t OpenSerialPort(int16_t portIndex, int16_t speed, char parity, int16_t stopBits, int16_t dataBits);
  PortStatus SerialSendByte(uint8_t byte, PortWaiter& waiter);
  // The end of a print: what is on its way goes out, a command is given its end and its
  // exit status decides (both waited for as a busy printer is), a spool job is appended to
  // its spool whole, and the devices are closed. False when the last bytes could not be
  // written (LastError says why). A print cut short never reaches the spool, and its
  // command is stopped.
  bool EndJob(PortWaiter& waiter, bool cutShort = false);

  const SerialState& Serial() const { return serial_; }
  // The serial port has been opened and can be sent to.
  bool SerialReady() const { return link_ != nullptr || serialDevice_.has_value(); }
  // Why the port last failed, one line (empty when nothing failed).
  const std::string& LastError() const { return lastError_; }
  // What the last EndJob put right besides the job, one line (an unfinished print taken out
  // of a spool file); empty when nothing.
  const std::string& LastNotice() const { return notice_; }
  // Where the open serial port's bytes go; empty before it is opened.
  std::string SerialDestination() const;

  int32_t serialSendTimeout = kDefaultSerialSendTimeout;  // one-millisecond waits per serial byte
  int parallelBusyTimeoutMs = kDefaultParallelBusyTimeoutMs;  // and for a spool file or a command
  PortPaths paths;
  SerialOpener openSerialLink = OpenSerialLink;

 private:
  // A byte for a device that takes bytes at once or says it is busy: a busy printer is
  // asked again after every millisecond, up to the busy time-out.
  PortStatus DeviceSendByte(PrinterDevice& device, uint8_t byte, PortWaiter& waiter);
  bool FinishDevice(PrinterDevice& device, PortWaiter& waiter, bool cutShort);
  PortStatus LineSendByte(uint8_t byte, PortWaiter& waiter);
  void DrainReceived();
  void SetModemControl(uint8_t value);

  ParallelOpener parallelOpener_ = ParallelPrinter;
  std::array<std::optional<PrinterDevice>, 2> parallel_;  // opened at a job's first byte
  std::unique_ptr<SerialLink> link_;             // the open serial line
  std::optional<PrinterDevice> serialDevice_;    // or, with no line there, its spool, file or command
  int serialIndex_ = 0;
  SerialState serial_;
  std::string lastError_;
  std::string notice_;
};

}  // namespace platform
