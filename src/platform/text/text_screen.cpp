#include "platform/text/text_screen.h"

namespace platform {

TextScreen::TextScreen() { SetTextMode(TextModeKind::Colour80); }

void TextScreen::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom) return;
  window_ = {left, top, right, bottom};
  cursorColumn_ = left;
  cursorRow_ = top;
}

void TextScreen::ClearCells(int row, int fromColumn, int toColumn) {
  for (int c = fromColumn; c <= toColumn; ++c) cells_[Index(c, row)] = Cell{' ', attr_};
}

void TextScreen::ClearWindow() {
  for (int r = window_.top; r <= window_.bottom; ++r) ClearCells(r, window_.left, window_.right);
  cursorColumn_ = window_.left;
  cursorRow_ = window_.top;
}

void TextScreen::ClearToEndOfLine() { ClearCells(cursorRow_, cursorColumn_, window_.right); }

void TextScreen::ScrollWindowUp(int fromRow) {
  for (int r = fromRow; r < window_.bottom; ++r)
    for (int c = window_.left; c <= window_.right; ++c) cells_[Index(c, r)] = cells_[Index(c, r + 1)];
  ClearCells(window_.bottom, window_.left, window_.right);
}

void TextScreen::DeleteLine() { ScrollWindowUp(cursorRow_); }

void TextScreen::InsertLine() {
  for (int r = window_.bottom; r > cursorRow_; --r)
    for (int c = window_.left; c <= window_.right; ++c) cells_[Index(c, r)] = cells_[Index(c, r - 1)];
  ClearCells(cursorRow_, window_.left, window_.right);
}

void TextScreen::GotoXY(int column, int row) {
  const int c = window_.left + column - 1;
  const int r = window_.top + row - 1;
  if (column < 1 || row < 1 || c > window_.right || r > window_.bottom) return;
  cursorColumn_ = c;
  cursorRow_ = r;
}

void TextScreen::SetTextColor(int colour) {
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (colour & 0x8F));
}

void TextScreen::SetTextBackground(int colour) {
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void TextScreen::SetTextMode(TextModeKind mode) {
  mode_ = mode;
  window_ = {};
  attr_ = kNormalAttr;
  ClearWindow();
}

void TextScreen::LineFeed() {
  if (cursorRow_ < window_.bottom) {
    ++cursorRow_;
  } else {
    ScrollWindowUp(window_.top);
  }
}

void TextScreen::PutChar(uint8_t ch) {
  cells_[Index(cursorColumn_, cursorRow_)] = Cell{ch, attr_};
  if (cursorColumn_ < window_.right) {
    ++cursorColumn_;
  } else {
    cursorColumn_ = window_.left;
    LineFeed();
  }
}

int TextScreen::Write(std::string_view bytes) {
  int bells = 0;
  for (char c : bytes) {
    const auto ch = static_cast<uint8_t>(c);
    switch (ch) {
      case 7: ++bells; break;
      case 8: if (cursorColumn_ > window_.left) --cursorColumn_; break;
      case 10: LineFeed(); break;
      case 13: cursorColumn_ = window_.left; break;
      default: PutChar(ch); break;
    }
  }
  return bells;
}

void TextScreen::WriteGlyphs(std::string_view bytes) {
  for (char c : bytes) PutChar(static_cast<uint8_t>(c));
}

std::string TextScreen::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int c = 1; c <= kColumns; ++c) text[c - 1] = static_cast<char>(At(c, row).ch);
  return text;
}

}  // namespace platform
