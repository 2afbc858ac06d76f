#pragma once
// Code page 437, the PC character set, and its conversion to and from Unicode / UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character a CP437 byte shows as (0 shows as a blank; 1-31 and 127 as the
// PC's glyphs).
char32_t Cp437ToUnicode(uint8_t byte);
// The CP437 byte for a Unicode character, if the code page has it.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

std::string Cp437ToUtf8(std::string_view cp437);
// Characters the code page lacks, and malformed UTF-8, become '?'.
std::string Utf8ToCp437(std::string_view utf8);
// Text from the program's own files (a data file's heading, a title in the configuration file):
// well-formed UTF-8 converts to the code page, a character it lacks becoming '?'; anything else
// is taken as CP437 bytes already, as the files have always been written, and kept unchanged.
std::string TextToCp437(std::string_view text);
void AppendUtf8(std::string& out, char32_t ch);
// The character of well-formed UTF-8 at text[at] (no overlong form, surrogate or value past
// U+10FFFF), advancing at past it. Malformed input gives nullopt and advances one byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

}  // namespace platform
