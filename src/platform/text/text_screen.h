#pragma once
// The 80x25 colour text screen of a PC, as a plain model: cells of a code-page-437 byte and
// an attribute, a window that all writing, clearing and cursor positions are relative to,
// and the DOS console's rules for wrapping, scrolling and control characters.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // low nibble foreground, bits 4-6 background, bit 7 blink
  bool operator==(const Cell&) const = default;
};

struct WindowRect {  // 1-based screen coordinates, inclusive
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
  bool operator==(const WindowRect&) const = default;
};

enum class TextModeKind { Colour80, BlackWhite80 };

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr uint8_t kNormalAttr = 0x07;

  TextScreen();

  // Window in screen coordinates; an invalid rectangle is ignored, as DOS does. Cursor to its home.
  void SetWindow(int left, int top, int right, int bottom);
  const WindowRect& Window() const { return window_; }

  void ClearWindow();        // current attribute, cursor home
  void ClearToEndOfLine();   // from the cursor to the window's right edge
  void DeleteLine();         // the cursor's line goes, the lines below move up
  void InsertLine();         // a blank line at the cursor, the lines below move down

  // Cursor positions relative to the window; a position outside it is ignored.
  void GotoXY(int column, int row);
  int WhereX() const { return cursorColumn_ - window_.left + 1; }
  int WhereY() const { return cursorRow_ - window_.top + 1; }
  int CursorScreenColumn() const { return cursorColumn_; }
  int CursorScreenRow() const { return cursorRow_; }

  void SetTextColor(int colour);       // 0-15, plus 128 for blink
  void SetTextBackground(int colour);  // 0-7
  uint8_t Attribute() const { return attr_; }

  // Whole screen as the window, normal attribute, cleared.
  void SetTextMode(TextModeKind mode);
  TextModeKind Mode() const { return mode_; }

  // Writes CP437 bytes. CR, LF and BS move the cursor; BEL is not stored and is reported
  // through the return value (the number of BELs met), so the caller can sound it.
  int Write(std::string_view bytes);
  // Writes every byte as its glyph, control codes included (CR shows as its note, BEL as its dot).
  void WriteGlyphs(std::string_view bytes);

  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  // Row as CP437 text, trailing blanks kept (80 characters).
  std::string RowText(int row) const;

 private:
  static int Index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  void PutChar(uint8_t ch);
  void LineFeed();
  void ScrollWindowUp(int fromRow);
  void ClearCells(int row, int fromColumn, int toColumn);

  std::array<Cell, kColumns * kRows> cells_{};
  WindowRect window_{};
  int cursorColumn_ = 1;  // screen coordinates
  int cursorRow_ = 1;
  uint8_t attr_ = kNormalAttr;
  TextModeKind mode_ = TextModeKind::Colour80;
};

}  // namespace platform
