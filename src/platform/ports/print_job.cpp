#include "platform/ports/print_job.h"

namespace platform {

namespace {

constexpr uint8_t kEsc = 27;

}  // namespace

KeyboardWaiter::KeyboardWaiter(Console& console)
    : console_(console), startMs_(console.Backend().NowMilliseconds()) {}

bool KeyboardWaiter::Wait(int milliseconds) {
  if (abandoned_) return false;
  console_.Delay(milliseconds);
  return !EscPressed();
}

void KeyboardWaiter::Waiting() {
  if (waitingShown_ || !showWaiting_) return;
  waitingShown_ = true;
  showWaiting_();
}

void KeyboardWaiter::Sent() {
  if (++sinceLook_ < kLookEveryBytes) return;
  sinceLook_ = 0;
  if (console_.Backend().NowMilliseconds() - startMs_ >= kLongJobMs) EscPressed();
}

bool KeyboardWaiter::EscPressed() {
  while (!abandoned_ && console_.KeyPressed()) abandoned_ = console_.ReadKey() == kEsc;
  return abandoned_;
}

PrintJob::PrintJob(Console& console, PrinterPorts& ports, int16_t port)
    : ports_(ports), port_(port), waiter_(console) {}

PrintJob::~PrintJob() {
  if (!ended_) ports_.EndJob(waiter_, true);
}

PortStatus PrintJob::Send(uint8_t byte) {
  if (givenUp_ != PortStatus::Ready) return givenUp_;
  PortStatus status = ports_.SendByte(port_, byte, waiter_);
  waiter_.Sent();
  // Abandoned: a status that ends a print, so that a dot-matrix dump ends at the band it is in.
  if (waiter_.Abandoned()) status = PortStatus::TimedOut;
  if (EndsPrint(status)) givenUp_ = status;
  return status;
}

PortStatus PrintJob::SendText(std::string_view text) {
  PortStatus status = PortStatus::Ready;
  for (char c : text) status = Send(static_cast<uint8_t>(c));
  return status;
}

bool PrintJob::End(bool complete) {
  ended_ = true;
  return ports_.EndJob(waiter_, !complete || Abandoned());
}

}  // namespace platform
