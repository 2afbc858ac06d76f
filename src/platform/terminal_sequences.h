#pragma once
// Every control sequence this program writes to a terminal, in one place: the start-up
// probe, the picture encoders and presenters, the block encoder and the terminal backend
// take them from here.
// Sequences with numbers in them are built by the functions below.

#include <array>
#include <string>

namespace platform::sequence {

// The introducer of the sequences with parameters below.
inline constexpr char kCsi[] = "\x1b[";
// The string terminator that ends a DCS or APC string.
inline constexpr char kStringTerminator[] = "\x1b\\";
// A kitty graphics command begins with this APC; a sixel image with this DCS (P2 = 1: bits
// left unset keep what is under the image), its raster attributes follow.
inline constexpr char kKittyGraphics[] = "\x1b_G";
inline constexpr char kSixelStart[] = "\x1bP0;1;0q";

// The start-up probe's questions: the kitty graphics query (a one-pixel image that is never
// stored), the terminal's name and version, xterm's sixel colour registers and geometry, the text area and cell sizes in
// pixels and the screen in cells, and last the primary device attributes, which every
// terminal answers.
inline std::string KittyQuery(int imageId) {
  return kKittyGraphics + ("i=" + std::to_string(imageId) + ",s=1,v=1,a=q,t=d,f=24;AAAA") + kStringTerminator;
}
inline constexpr char kQueryColourRegisters[] = "\x1b[?1;1;0S";
inline constexpr char kQuerySixelGeometry[] = "\x1b[?2;1;0S";
inline constexpr char kQuerySizes[] = "\x1b[14t\x1b[16t\x1b[18t";
// The terminal's name and version (XTVERSION), and its type and version number (DA2).
inline constexpr char kQueryTerminalVersion[] = "\x1b[>q";
inline constexpr char kQuerySecondaryAttributes[] = "\x1b[>c";
inline constexpr char kQueryDeviceAttributes[] = "\x1b[c";
// Colours off.
inline constexpr char kResetColours[] = "\x1b[0m";
// The screen cleared in black, the graphics screen's background, whatever the terminal's own
// background colour (xterm's is white); then the default colours again.
inline constexpr char kWipe[] = "\x1b[0;40m\x1b[2J\x1b[0m";
// Colours off, cursor home, screen cleared: where there is no alternate screen (the Linux
// console) a picture would otherwise stay after a crash.
inline constexpr char kClearScreen[] = "\x1b[0m\x1b[H\x1b[2J";
// Colours off, cursor shown and its shape back, cursor keys and keypad in normal mode, out of
// the alternate screen.
inline constexpr char kRestore[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1l\x1b>\x1b[?1049l\r\n";
// The cursor's shape: the terminal's default, and a steady block (the PC's full-block cursor).
inline constexpr char kDefaultCursorShape[] = "\x1b[0 q";
inline constexpr char kBlockCursorShape[] = "\x1b[2 q";
// Save and restore the cursor, so that a picture drawn between them moves it for nobody.
inline constexpr char kSaveCursor[] = "\x1b" "7";
inline constexpr char kRestoreCursor[] = "\x1b" "8";
// Sixel images leave the cursor beside their last row instead of below it, so that an
// image ending near the bottom never scrolls the screen.
inline constexpr char kSixelCursorBeside[] = "\x1b[?8452h";
inline constexpr char kSixelCursorBelow[] = "\x1b[?8452l";
// The cursor's whole row erased in the current background colour.
inline constexpr char kEraseRow[] = "\x1b[2K";

// The PC's colour numbers (CGA order: blue is 1, red 4) in the terminal's ANSI numbering.
inline constexpr std::array<short, 16> kAnsiOfCga = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// The SGR parameter for a PC colour as foreground (base 30) or background (base 40): the
// bright ones as 90-97 and 100-107, or, on the Linux console (eight backgrounds, bright
// foregrounds by bold), as bold and its dark sibling.
inline std::string ColourParameter(int base, int colour, bool console) {
  const int ansi = kAnsiOfCga[colour & 0x0F];
  if (!console) return std::to_string(ansi < 8 ? base + ansi : base + 60 + ansi - 8);
  if (base == 40) return std::to_string(base + (ansi & 7));
  // 90-97 would leave bold on for the dark colours that follow.
  return (ansi < 8 ? "22;" : "1;") + std::to_string(base + (ansi & 7));
}

// The cursor to 0-based cell (column, row).
inline std::string MoveTo(int column, int row) {
  return kCsi + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

// Asks the terminal to make its text area this many rows and columns (xterm's window
// operation 8; terminals that do not allow it ignore it).
inline std::string ResizeTextArea(int height, int width) {
  return kCsi + ("8;" + std::to_string(height)) + ';' + std::to_string(width) + 't';
}

// Select graphic rendition with these parameters ("1;31").
inline std::string Sgr(const std::string& parameters) { return kCsi + parameters + 'm'; }

}  // namespace platform::sequence
