#include "platform/ports/printer_ports.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>

#include "platform/files/file_system.h"
#include "platform/ports/spool_job.h"

namespace platform {

namespace {

constexpr int16_t kSpeeds[] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};

int SpeedIndex(int16_t speed) {
  const auto* found = std::find(std::begin(kSpeeds), std::end(kSpeeds), speed);
  return found == std::end(kSpeeds) ? -1 : static_cast<int>(found - std::begin(kSpeeds));
}

uint8_t ParityCode(char parity) {
  switch (parity) {
    case 'O': return 0x08;
    case 'E': return 0x18;
    default: return 0x00;
  }
}

}  // namespace

int16_t CheckSerialParameters(int16_t portIndex, int16_t speed, char parity, int16_t stopBits, int16_t dataBits) {
  if (portIndex != 0 && portIndex != 1) return serial_open::kBadPort;
  if (SpeedIndex(speed) < 0) return serial_open::kBadSpeed;
  if (parity != 'N' && parity != 'O' && parity != 'E') return serial_open::kBadParity;
  if (stopBits != 1 && stopBits != 2) return serial_open::kBadStopBits;
  if (dataBits != 7 && dataBits != 8) return serial_open::kBadDataBits;
  return serial_open::kOpened;
}

uint8_t SerialLineByte(int16_t speed, char parity, int16_t stopBits, int16_t dataBits) {
  const auto speedCode = static_cast<uint8_t>(SpeedIndex(speed) << 5);
  const auto stopCode = static_cast<uint8_t>((stopBits - 1) * 4);
  const auto dataCode = static_cast<uint8_t>(dataBits - 5);
  return static_cast<uint8_t>(speedCode | ParityCode(parity) | stopCode | dataCode);
}

PortStatus PrinterPorts::SendByte(int16_t port, uint8_t byte, PortWaiter& waiter) {
  if (IsSerialPort(port)) return SerialSendByte(byte, waiter);
  const int index = port == 1 ? 1 : 0;
  std::optional<PrinterDevice>& device = parallel_[index];
  if (!device) device.emplace(parallelOpener_(index + 1));
  return DeviceSendByte(*device, byte, waiter);
}

PortStatus PrinterPorts::SendString(int16_t port, std::string_view text, PortWaiter& waiter) {
  PortStatus status = PortStatus::Ready;
  for (char c : text) status = SendByte(port, static_cast<uint8_t>(c), waiter);
  return status;
}

PortStatus PrinterPorts::DeviceSendByte(PrinterDevice& device, uint8_t byte, PortWaiter& waiter) {
  for (int waited = 0;; ++waited) {
    switch (device.TryWriteByte(byte)) {
      case WriteOutcome::Written: return PortStatus::Ready;
      case WriteOutcome::Failed: lastError_ = device.LastError(); return PortStatus::Failed;
      case WriteOutcome::Busy: break;
    }
    if (waited == kWaitingNoticeMs) waiter.Waiting();
    if (waited >= parallelBusyTimeoutMs || !waiter.Wait(1)) {
      lastError_ = waited >= parallelBusyTimeoutMs ? ShownName(device.Destination().string()) + " stays busy"
                                                   : "print abandoned";
      return PortStatus::TimedOut;
    }
  }
}

int16_t PrinterPorts::OpenSerialPort(int16_t portIndex, int16_t speed, char parity, int16_t stopBits,
                                     int16_t dataBits) {
  parity = static_cast<char>(std::toupper(static_cast<unsigned char>(parity)));
  if (const int16_t bad = CheckSerialParameters(portIndex, speed, parity, stopBits, dataBits)) return bad;
  link_.reset();  // puts the device's own settings back before it is opened again
  serialDevice_.reset();
  const PortTarget& target = paths.serial[portIndex];
  if (target.kind != PortTarget::Kind::Command) {
    const SerialLineSettings line{speed, parity, stopBits, dataBits};
    SerialOpenResult opened = openSerialLink(target.path, target.spool, line);
    if (!opened.error.empty()) {
      lastError_ = opened.error;
      return serial_open::kDeviceFailed;
    }
    link_ = std::move(opened.link);
  }
  // No serial line there: the command, the user's file as given, or the standard spool file.
  if (!link_) {
    const bool standard = target.kind == PortTarget::Kind::Standard;
    serialDevice_.emplace(standard ? PortTarget{PortTarget::Kind::Standard, {}, target.spool, {}} : target);
  }
  serialIndex_ = portIndex;
  serial_ = SerialState{};
  // The device opens with DTR and RTS raised; OUT2 completes the sending state.
  serial_.modemControl = modem_control::kSending;
  return serial_open::kOpened;
}

void PrinterPorts::SetModemControl(uint8_t value) {
  const bool rtsChanges = ((value ^ serial_.modemControl) & modem_control::kRts) != 0;
  serial_.modemControl = value;
  if (rtsChanges) link_->SetRts((value & modem_control::kRts) != 0);
}

void PrinterPorts::DrainReceived() {
  uint8_t buffer[256];
  for (;;) {
    const size_t got = link_->ReadAvailable(buffer, sizeof buffer);
    if (got == 0) return;
    for (size_t i = 0; i < got; ++i) {
      serial_.ring[serial_.head] = buffer[i];
      serial_.head = static_cast<uint16_t>((serial_.head + 1) % kReceiveRingSize);
      if (serial_.count < std::numeric_limits<uint16_t>::max()) ++serial_.count;
      if (serial_.count > kReceiveHoldOffCount) SetModemControl(modem_control::kHoldOff);
    }
  }
}

std::string PrinterPorts::SerialDestination() const {
  if (link_) return link_->Destination();
  if (!serialDevice_) return {};
  const PortTarget& target = paths.serial[serialIndex_];
  switch (target.kind) {
    case PortTarget::Kind::Standard: return target.spool;
    case PortTarget::Kind::Path: return target.path.string();
    case PortTarget::Kind::Command: return "|" + target.command;
  }
  return {};
}

// A spool file takes its bytes at once, as the parallel spool files do: the millisecond a
// byte is for a real line.
PortStatus PrinterPorts::SerialSendByte(uint8_t byte, PortWaiter& waiter) {
  if (link_) return LineSendByte(byte, waiter);
  if (serialDevice_) return DeviceSendByte(*serialDevice_, byte, waiter);
  return PortStatus::NotOpen;
}

PortStatus PrinterPorts::LineSendByte(uint8_t byte, PortWaiter& waiter) {
  DrainReceived();
  SetModemControl(modem_control::kSending);
  for (int32_t waits = 0;;) {
    if (waits == kWaitingNoticeMs) waiter.Waiting();
    if (!waiter.Wait(1)) {
      lastError_ = "print abandoned";
      return PortStatus::TimedOut;
    }
    DrainReceived();
    if (++waits >= serialSendTimeout) {
      lastError_ = link_->Destination() + " not ready";
      return PortStatus::TimedOut;
    }
    const ModemLines modem = link_->Modem();
    if (modem.cts && modem.dsr && link_->TransmitterReady()) break;
  }
  if (!link_->WriteByte(byte)) {
    lastError_ = link_->LastError();
    return PortStatus::Failed;
  }
  return PortStatus::Ready;
}

bool PrinterPorts::FinishDevice(PrinterDevice& device, PortWaiter& waiter, bool cutShort) {
  for (int waited = 0; !cutShort; ++waited) {
    const WriteOutcome drained = device.TryDrain();
    if (drained == WriteOutcome::Written) break;
    if (waited == kWaitingNoticeMs) waiter.Waiting();
    const bool timedOut = waited >= parallelBusyTimeoutMs && !device.IsCommand();
    if (drained == WriteOutcome::Failed || timedOut || !waiter.Wait(1)) {
      lastError_ = drained == WriteOutcome::Failed ? device.LastError()
                   : timedOut                      ? ShownName(device.Destination().string()) + " stays busy"
                                                   : "print abandoned";
      device.Finish(false);
      return false;
    }
  }
  const bool finished = device.Finish(!cutShort);
  if (!finished) lastError_ = device.LastError();
  notice_ = device.Notice();
  return finished;
}

bool PrinterPorts::EndJob(PortWaiter& waiter, bool cutShort) {
  bool written = true;
  notice_.clear();
  for (std::optional<PrinterDevice>& device : parallel_) {
    if (device) written = FinishDevice(*device, waiter, cutShort) && written;
    device.reset();
  }
  if (serialDevice_) written = FinishDevice(*serialDevice_, waiter, cutShort) && written;
  return written;
}

std::vector<std::string> RecoverSpoolsOfPorts() {
  std::vector<std::string> said;
  const PortTarget targets[] = {TargetFromEnvironment("LPT1", StandardParallelTarget(1)),
                                TargetFromEnvironment("LPT2", StandardParallelTarget(2)),
                                TargetFromEnvironment("COM1", StandardSerialTarget(1)),
                                TargetFromEnvironment("COM2", StandardSerialTarget(2))};
  for (const PortTarget& target : targets) {
    if (target.kind == PortTarget::Kind::Command) continue;
    const bool standard = target.kind == PortTarget::Kind::Standard;
    const SpoolRecovery recovery = RecoverSpool(standard ? ResolveDosPath(target.spool) : target.path, !standard);
    if (!recovery.message.empty()) said.push_back(recovery.message);
  }
  return said;
}

PortPaths SerialPathsFromEnvironment() {
  return PortPaths{{TargetFromEnvironment("COM1", StandardSerialTarget(1)),
                    TargetFromEnvironment("COM2", StandardSerialTarget(2))}};
}

}  // namespace platform
