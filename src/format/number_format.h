#pragma once
// Every number the program shows, saves or prints is formatted here.
//
// Scientific form of width w (sci17, sci23, sci12): a sign position (blank or "-"), one
// digit, ".", w-9 digits, "E", the exponent's sign and four exponent digits; w-8
// significant digits, the last rounded half up from the exact decimal value of the double.
// Fixed form: rounded half up to d decimals, right-aligned in w, longer results in full.
// Values that are not finite show as a marker ("+Infinity", "-Infinity", "NaN") in the field.

#include <cstdint>
#include <string>

namespace format {

std::string FormatScientific(double value, int width);
inline std::string Sci17(double value) { return FormatScientific(value, 17); }
inline std::string Sci23(double value) { return FormatScientific(value, 23); }
inline std::string Sci12(double value) { return FormatScientific(value, 12); }

std::string FormatFixed(double value, int width, int decimals);

// Plain decimal, right-aligned in width (0: no padding).
std::string FormatInteger(int64_t value, int width = 0);

// A non-negative whole number with leading zeros up to `digits` digits: 7, 3 gives "007".
std::string FormatZeroPadded(int64_t value, int digits);

// Right-aligns text in width; longer text is kept whole.
std::string PadLeft(std::string text, int width);
std::string PadRight(std::string text, int width);

std::string HexByte(uint8_t value);
std::string HexWord(uint16_t value);

}  // namespace format
