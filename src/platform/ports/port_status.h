#pragma once
// What became of a byte sent to a printer port. The BIOS status words the printer and serial
// services answered with are made from it only where a caller still wants one.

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

// The printer service's status byte (90h ready, 01h time-out, 08h I/O error) for LPT1 and
// LPT2; the serial service's (0 sent, 8 time-out, 10 not open) for a serial port.
uint16_t BiosStatusWord(PortStatus status, bool serial);

}  // namespace platform
