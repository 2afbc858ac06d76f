#pragma once
// The printer ports of one run: LPT1 and LPT2, and the serial port once the printer setup
// dialog has opened it. The program holds one for the whole run; the screen dump and the
// setup dialog use it.

namespace printer {

class PrinterPorts {
 public:
  // The port layer fills this in.
};

}  // namespace printer
