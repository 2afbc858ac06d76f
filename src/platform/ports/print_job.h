#pragma once
// One print job on one port, a plot dump or a listing: its bytes go through the port, Esc
// while a byte waits abandons it, and at its end the port is told whether it is complete.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ports/printer_ports.h"
#include "platform/text/console.h"

namespace platform {

// Waits of a port, watching the keyboard: Esc abandons the print; other keys typed while a
// byte waits are dropped. A serial byte always waits its millisecond, so a serial print,
// minutes long at a large magnification, can be abandoned at any byte. Ports that never
// wait (a spool file, a parallel printer that takes every byte at once) leave the keyboard
// alone while the job is short, so keys typed ahead stay for after it; a job that has run
// for a while (a large magnification makes up to 128 MB) looks for Esc every few thousand
// bytes.
//
// A wait that goes on past a second is told to the user once per job, by the callback the
// job was given (a line on the screen that says what the print waits for).
class KeyboardWaiter : public PortWaiter {
 public:
  explicit KeyboardWaiter(Console& console);
  bool Wait(int milliseconds) override;
  void Waiting() override;
  void OnWaiting(std::function<void()> show) { showWaiting_ = std::move(show); }
  // After every byte sent.
  void Sent();
  bool Abandoned() const { return abandoned_; }

 private:
  static constexpr int kLookEveryBytes = 16384;
  static constexpr int64_t kLongJobMs = 250;
  bool EscPressed();

  Console& console_;
  int64_t startMs_;
  int sinceLook_ = 0;
  bool abandoned_ = false;
  bool waitingShown_ = false;
  std::function<void()> showWaiting_;
};

// The line a print shows while it waits for its printer or command.
inline constexpr std::string_view kWaitingLine = "Waiting for the printer \xC4 Esc abandons";

// A port that timed out or failed a write is given up for the rest of the job: its
// remaining bytes get the same status at once instead of each waiting out its own time-out.
class PrintJob {
 public:
  PrintJob(Console& console, PrinterPorts& ports, int16_t port);
  // A job never ended is taken out again.
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  PortStatus Send(uint8_t byte);
  // Every character in order; the status of the last, Ready for an empty text.
  PortStatus SendText(std::string_view text);
  bool Abandoned() const { return waiter_.Abandoned(); }
  // A job that is not complete (or was abandoned) is taken out of the spool again. False
  // when the port could not take its last bytes; LastError says why.
  bool End(bool complete);
  const std::string& LastError() const { return ports_.LastError(); }
  const std::string& LastNotice() const { return ports_.LastNotice(); }
  // What to do when the job has waited for its port for more than a second.
  void OnWaiting(std::function<void()> show) { waiter_.OnWaiting(std::move(show)); }

 private:
  PrinterPorts& ports_;
  int16_t port_;
  KeyboardWaiter waiter_;
  PortStatus givenUp_ = PortStatus::Ready;
  bool ended_ = false;
};

}  // namespace platform
