#pragma once
// For tests of terminal output: the characters it leaves on a screen.

#include <string>
#include <vector>

namespace support {

// The characters terminal output leaves on a screen of `columns` x `rows` cells (0-based,
// [row][column]): cursor moves followed, colours and other sequences skipped, every other
// character written in the next cell.
inline std::vector<std::u32string> ScreenOf(const std::string& bytes, int columns, int rows) {
  std::vector<std::u32string> screen(static_cast<std::size_t>(rows), std::u32string(columns, U' '));
  int row = 0;
  int column = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
      if (end < bytes.size() && bytes[end] == 'H') {
        const std::string parameters = bytes.substr(i + 2, end - i - 2);
        const auto semicolon = parameters.find(';');
        row = std::stoi(parameters.substr(0, semicolon)) - 1;
        column = std::stoi(parameters.substr(semicolon + 1)) - 1;
      }
      i = end + 1;
      continue;
    }
    if (bytes[i] == '\x1b') {
      i += 2;
      continue;
    }
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    if (row >= 0 && row < rows && column >= 0 && column < columns) screen[row][column] = ch;
    ++column;
    i += length;
  }
  return screen;
}

}  // namespace support
