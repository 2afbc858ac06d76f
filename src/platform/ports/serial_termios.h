#pragma once
// The termios side of a serial printer line, for the ports' own sources and their tests:
// nothing outside the ports sees the terminal interface.

#include <termios.h>

#include "platform/ports/serial_device.h"

namespace platform {

// The terminal settings for a printer line: base with raw bytes, no flow control by the
// driver (the printer layer does the handshake), the receiver on, and these parameters.
termios SerialTermios(termios base, const SerialLineSettings& settings);

}  // namespace platform
