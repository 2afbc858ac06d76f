#pragma once
// PC keyboard codes: the low byte is the character, the high byte the scan code. Cursor and
// function keys have character 0; the grey cursor-block keys have character 224 (E0h) on the
// enhanced keyboard service.

#include <cstdint>

namespace platform::keys {

inline constexpr uint8_t kGreyPrefix = 0xE0;

constexpr uint16_t Code(uint8_t ch, uint8_t scan) { return static_cast<uint16_t>(ch | (scan << 8)); }
constexpr uint8_t CharOf(uint16_t code) { return static_cast<uint8_t>(code & 0xFF); }
constexpr uint8_t ScanOf(uint16_t code) { return static_cast<uint8_t>(code >> 8); }
constexpr bool IsGrey(uint16_t code) { return CharOf(code) == kGreyPrefix && ScanOf(code) != 0; }

// Scan codes.
namespace scan {
inline constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
inline constexpr uint8_t kCtrlHome = 119, kCtrlPgUp = 132, kCtrlUp = 141, kCtrlDown = 145;
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kEnter = 28, kEsc = 1, kBackspace = 14, kTab = 15;
}  // namespace scan

inline constexpr uint16_t kEnter = Code(13, scan::kEnter);
inline constexpr uint16_t kEsc = Code(27, scan::kEsc);
inline constexpr uint16_t kBackspace = Code(8, scan::kBackspace);
inline constexpr uint16_t kTab = Code(9, scan::kTab);
// The characters ReadKey gives for Enter and Esc.
inline constexpr uint8_t kEnterChar = CharOf(kEnter);
inline constexpr uint8_t kEscChar = CharOf(kEsc);

constexpr uint16_t Grey(uint8_t scanCode) { return Code(kGreyPrefix, scanCode); }
constexpr uint16_t Function(uint8_t scanCode) { return Code(0, scanCode); }

inline constexpr uint16_t kUp = Grey(scan::kUp), kDown = Grey(scan::kDown);
inline constexpr uint16_t kLeft = Grey(scan::kLeft), kRight = Grey(scan::kRight);
inline constexpr uint16_t kHome = Grey(scan::kHome), kEnd = Grey(scan::kEnd);
inline constexpr uint16_t kPgUp = Grey(scan::kPgUp), kPgDn = Grey(scan::kPgDn);
inline constexpr uint16_t kIns = Grey(scan::kIns), kDel = Grey(scan::kDel);
inline constexpr uint16_t kCtrlLeft = Grey(scan::kCtrlLeft), kCtrlRight = Grey(scan::kCtrlRight);
constexpr uint16_t FunctionKey(int n) {  // F1..F12
  return Function(static_cast<uint8_t>(n <= 10 ? scan::kF1 + n - 1 : scan::kF11 + n - 11));
}

}  // namespace platform::keys
