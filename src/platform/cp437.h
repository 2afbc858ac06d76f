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
// Text as the user wrote it (a title, a data file's heading) is kept as its bytes: UTF-8 when
// it is well-formed UTF-8, otherwise the code-page bytes older files hold. It has two forms:
// the code page's, for the screen (a character the code page lacks becoming '?'), and UTF-8's,
// for figures and whatever else speaks Unicode.
bool IsUtf8(std::string_view text);
std::string TextToCp437(std::string_view text);
std::string TextToUtf8(std::string_view text);
// Written text counted and cut by whole characters (code points of UTF-8, bytes otherwise).
std::size_t TextLength(std::string_view text);
std::string_view TextPrefix(std::string_view text, std::size_t characters);
void DropLastCharacter(std::string& text);
void AppendUtf8(std::string& out, char32_t ch);
// The character of well-formed UTF-8 at text[at] (no overlong form, surrogate or value past
// U+10FFFF), advancing at past it. Malformed input gives nullopt and advances one byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

}  // namespace platform
