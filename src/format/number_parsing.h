#pragma once
// The numbers the keyboard and the data files take: the same grammar for both.

#include <cstdint>
#include <optional>
#include <string_view>

namespace format {

// Any decimal floating-point number, [+-] digits [. [digits]] or [+-] . digits, then an
// optional exponent; nothing when the text is not one, or is too large for a double.
std::optional<double> ParseReal(std::string_view text);
// A whole number in -32767..32767.
std::optional<int16_t> ParseInteger(std::string_view text);

}  // namespace format
