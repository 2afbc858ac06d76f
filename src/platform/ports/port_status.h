#pragma once
// What became of a byte sent to a printer port.

#include <cstdint>

namespace platform {

enum class PortStatus : uint8_t {
  Ready,     // the port took the byte
  TimedOut,  // the printer stayed busy past the time-out, or the user abandoned the wait
  Failed,    // the write failed
  NotOpen,   // the serial port was never set up
};

// A byte that timed out or failed ends a print; a port that is not open does not.
inline bool EndsPrint(PortStatus status) { return status == PortStatus::TimedOut || status == PortStatus::Failed; }

}  // namespace platform
