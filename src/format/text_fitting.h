#pragma once
// Text in one-line messages and listings kept to its row: a quoted name gives way before
// the rest of the message is cut.

#include <cstddef>
#include <string>
#include <string_view>

namespace format {

inline constexpr int kRowColumns = 80;  // the columns of a text screen row

// The characters a line may hold from the given column on. The row's last column stays
// free: a character there moves the cursor onto the next row, and in the bottom row it
// scrolls the screen.
constexpr size_t RoomFrom(int column) { return static_cast<size_t>(kRowColumns - column); }

// A quoted name is never shortened below this, so that the reason after it keeps some room.
inline constexpr size_t kShortestName = 20;

// The first width characters of text.
std::string CutToWidth(std::string_view text, size_t width);

// The name in at most width characters; a longer one keeps its end, where the file's own
// name is, after "...".
std::string ShortenName(std::string_view name, size_t width);

// The text in at most width characters. When it is longer, the name it quotes gives way
// first (down to kShortestName characters), then the end of the text is cut.
std::string FitQuoting(std::string_view text, std::string_view name, size_t width);

// What went wrong at one line of a file: "<name> line <line>: <reason>".
std::string LineMessage(std::string_view name, int line, std::string_view reason);

}  // namespace format
