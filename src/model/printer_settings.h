#pragma once
// How a plot is printed: driver, port, print mode, magnifications and serial line.

#include <cstdint>

namespace config {

struct PrinterSettings {
  int16_t drv = 6;        // 0 Epson MX, 1 Epson LQ, 2 Toshiba P, 3 HP LaserJet, 4 HP InkJet, 5 Epson FX, 6 Epson RX
  int16_t prt = 0;        // 0 LPT1, 1 LPT2, 2 the serial port portNum
  int16_t res = 1;        // print mode (density) of the driver
  double xm = 1.0;        // printed dots per screen pixel across the line
  double ym = 1.0;        // printed dots per screen pixel down the page
  int16_t rv = 0;         // 1: background pixels print as dots
  int16_t dr = 0;         // 0 portrait, 1 landscape
  int16_t ff = 0;         // 0: form feed after the dump; 1: none
  int16_t portNum = 1;    // COM1 or COM2
  int16_t baudRate = 9600;
  char parity = 'N';      // 'N', 'E' or 'O'
  int16_t stopBits = 1;
  int16_t wordLength = 8;
  bool operator==(const PrinterSettings&) const = default;
};

}  // namespace config
