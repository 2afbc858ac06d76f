#include "format/number_format.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace format {

namespace {

// Enough digits for the exact decimal expansion of any double.
constexpr int kExactSignificantDigits = 800;
constexpr int kExactFractionDigits = 1100;
// Digits printed past the rounding digit on the fast path.
constexpr int kGuardDigits = 24;

// The digits of the exact binary value, correctly rounded to `precision` digits after the
// point, in the given form; never through the C library, whose decimal sign follows the locale.
std::string Print(std::chars_format form, int precision, double value) {
  std::vector<char> buffer(static_cast<size_t>(precision) + 420);
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, form, precision);
  return std::string(buffer.data(), result.ptr);
}

int ExponentOf(std::string_view text) {
  int exponent = 0;
  const char* first = text.data() + (text.front() == '+' ? 1 : 0);
  std::from_chars(first, text.data() + text.size(), exponent);
  return exponent;
}

bool AllZeros(const std::string& s, size_t from, size_t to) {
  for (size_t i = from; i < to && i < s.size(); ++i)
    if (s[i] != '0') return false;
  return true;
}

// Rounds a string of decimal digits to its first `keep` digits, half up. Returns true when
// the carry ran out of the front (all nines turned to zeros): the caller adds the leading 1.
bool RoundDigitsHalfUp(std::string& digits, size_t keep) {
  const bool up = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  if (!up) return false;
  for (size_t i = keep; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

std::string NonFiniteMarker(double value, int width) {
  const char* marker = std::isnan(value) ? "NaN" : (value > 0 ? "+Infinity" : "-Infinity");
  return PadLeft(marker, width);
}

// The significant digits of |value| (value != 0), at least `wanted` + 1 of them exact, and
// the decimal exponent of the first.
void SignificantDigits(double magnitude, int wanted, std::string& digits, int& exponent) {
  auto split = [&](int precision) {
    const std::string text = Print(std::chars_format::scientific, precision, magnitude);
    const size_t e = text.find('e');
    digits = text.substr(0, 1) + text.substr(2, e - 2);
    exponent = ExponentOf(std::string_view(text).substr(e + 1));
  };
  split(wanted + kGuardDigits);
  // A carry from the printer's own rounding can only hide behind a run of zeros.
  if (AllZeros(digits, static_cast<size_t>(wanted) + 1, digits.size())) split(kExactSignificantDigits);
}

}  // namespace

std::string PadLeft(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string PadRight(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.append(static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string FormatScientific(double value, int width) {
  if (!std::isfinite(value)) return NonFiniteMarker(value, width);
  const int significant = width - 8;
  std::string digits;
  int exponent = 0;
  if (value == 0.0) {
    digits.assign(static_cast<size_t>(significant), '0');
  } else {
    SignificantDigits(std::fabs(value), significant, digits, exponent);
    if (RoundDigitsHalfUp(digits, static_cast<size_t>(significant))) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  std::string out;
  out.reserve(static_cast<size_t>(width));
  out += (value < 0) ? '-' : ' ';
  out += digits[0];
  out += '.';
  out.append(digits, 1, std::string::npos);
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  out += FormatZeroPadded(std::abs(exponent), 4);
  return out;
}

std::string FormatFixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return NonFiniteMarker(value, width);
  const double magnitude = std::fabs(value);
  std::string text = Print(std::chars_format::fixed, decimals + kGuardDigits, magnitude);
  size_t point = text.find('.');
  if (AllZeros(text, point + 1 + static_cast<size_t>(decimals) + 1, text.size())) {
    text = Print(std::chars_format::fixed, kExactFractionDigits, magnitude);
    point = text.find('.');
  }
  std::string digits = text.substr(0, point) + text.substr(point + 1);
  const size_t integerDigits = point;
  const bool grew = RoundDigitsHalfUp(digits, integerDigits + static_cast<size_t>(decimals));
  if (grew) digits.insert(digits.begin(), '1');
  const size_t wholeDigits = integerDigits + (grew ? 1 : 0);
  std::string out = digits.substr(0, wholeDigits);
  if (decimals > 0) out += "." + digits.substr(wholeDigits);
  const bool isZero = out.find_first_not_of("0.") == std::string::npos;
  if (value < 0 && !isZero) out.insert(out.begin(), '-');
  return PadLeft(std::move(out), width);
}

std::string FormatInteger(int64_t value, int width) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return PadLeft(std::string(buffer, result.ptr), width);
}

std::string FormatZeroPadded(int64_t value, int digits) {
  std::string text = FormatInteger(value);
  if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
  return text;
}

std::string HexByte(uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string HexWord(uint16_t value) {
  return HexByte(static_cast<uint8_t>(value >> 8)) + HexByte(static_cast<uint8_t>(value & 0xFF));
}

}  // namespace format
