#include "format/number_parsing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace format {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// The length of the decimal number at the front of text, 0 when there is none.
size_t DecimalLength(std::string_view text, char decimalSign) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t intStart = i;
  i = SkipDigits(text, i);
  size_t mantissaDigits = i - intStart;
  if (i < text.size() && text[i] == decimalSign) {
    const size_t fracStart = ++i;
    i = SkipDigits(text, i);
    mantissaDigits += i - fracStart;
  }
  if (mantissaDigits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t expStart = i;
    i = SkipDigits(text, i);
    if (i == expStart) return 0;
  }
  return i;
}

// The decimal order of magnitude of a number that DecimalLength accepted (its first non-zero
// digit's place, the exponent included), roughly: enough to tell a value too large for a
// double from one too small. The text uses '.' as its decimal sign.
int64_t OrderOfMagnitude(std::string_view text) {
  const size_t exponentAt = std::min(text.find_first_of("eE"), text.size());
  const std::string_view mantissa = text.substr(0, exponentAt);
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = std::min(mantissa.find_first_of("123456789"), mantissa.size());
  int64_t order = first < point ? static_cast<int64_t>(point - first) - 1 : static_cast<int64_t>(point) - static_cast<int64_t>(first);
  int64_t exponent = 0;
  for (const char c : text.substr(exponentAt))
    if (IsDigit(c)) exponent = std::min<int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
  return text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos ? order - exponent
                                                                                                  : order + exponent;
}

}  // namespace

std::optional<double> ParseReal(std::string_view text, char decimalSign) {
  if (text.empty() || DecimalLength(text, decimalSign) != text.size()) return std::nullopt;
  // from_chars takes neither a plus sign nor another decimal sign than the point.
  std::string plain(text.substr(text.front() == '+' ? 1 : 0));
  if (decimalSign != '.') {
    for (char& c : plain)
      if (c == decimalSign) c = '.';
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (end != plain.data() + plain.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // A magnitude below the smallest double reads as zero; one above the largest is no number.
    if (OrderOfMagnitude(plain) > 0) return std::nullopt;
    return plain.front() == '-' ? -0.0 : 0.0;
  }
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t low, int64_t high) {
  const size_t signLength = !text.empty() && (text.front() == '+' || text.front() == '-') ? 1 : 0;
  if (SkipDigits(text, signLength) != text.size() || text.size() == signLength) return std::nullopt;
  // Past the sign only digits: a magnitude too large for 64 bits is simply out of range.
  int64_t value = 0;
  const std::string_view digits = text.substr(text.front() == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int16_t> ParseInteger(std::string_view text) {
  const auto value = ParseWholeNumber(text, -32767, 32767);
  if (!value) return std::nullopt;
  return static_cast<int16_t>(*value);
}

}  // namespace format
