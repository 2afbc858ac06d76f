#pragma once
// Every number the program reads from text (keyboard, data files, column files, Quorvel.CFG) is
// read here, the same way under any locale.

#include <cstdint>
#include <optional>
#include <string_view>

namespace format {

// A decimal number that is the whole text: [+-] digits [. [digits]] or [+-] . digits, then an
// optional exponent [eE][+-]digits; no blanks. `decimalSign` stands in for the point (','
// for files written with a European decimal comma). A value too large for a double is no
// number; one too small becomes 0 or a denormal.
std::optional<double> ParseReal(std::string_view text, char decimalSign = '.');

// An optionally signed whole number of decimal digits that is the whole text, within
// [low, high]; nothing otherwise.
std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t low, int64_t high);
// The keyboard's whole numbers: -32767..32767.
std::optional<int16_t> ParseInteger(std::string_view text);

}  // namespace format
