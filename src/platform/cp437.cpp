#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace platform {

namespace {

constexpr std::array<char32_t, 256> kTable = {
    U' ',    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

const std::unordered_map<char32_t, uint8_t>& ReverseTable() {
  static const auto* reverse = [] {
    auto* map = new std::unordered_map<char32_t, uint8_t>();
    for (int b = 255; b >= 1; --b) (*map)[kTable[b]] = static_cast<uint8_t>(b);
    (*map)[U'\t'] = 9;
    (*map)[U'μ'] = 230;  // Greek mu as well as the micro sign
    (*map)[U'β'] = 225;
    (*map)[U'Ω'] = 234;
    return map;
  }();
  return *reverse;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) { return kTable[byte]; }

std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
  const auto& reverse = ReverseTable();
  if (auto it = reverse.find(ch); it != reverse.end()) return it->second;
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    const auto b = static_cast<uint8_t>(c);
    // Plain ASCII, tabs included, passes through unchanged; only the PC's own glyphs convert.
    if (b < 0x80 && (b >= 0x20 || b == '\t')) {
      out.push_back(c);
    } else {
      AppendUtf8(out, kTable[b]);
    }
  }
  return out;
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
  // The lead bytes of two, three and four bytes, and the least value each length may hold:
  // below it, an overlong form.
  struct Lead {
    uint8_t mask;
    uint8_t value;
    std::size_t extra;
    char32_t least;
  };
  static constexpr Lead kLeads[] = {{0xE0, 0xC0, 1, 0x80}, {0xF0, 0xE0, 2, 0x800}, {0xF8, 0xF0, 3, 0x10000}};
  const auto lead = static_cast<uint8_t>(text[at++]);
  if (lead < 0x80) return lead;
  for (const Lead& form : kLeads) {
    if ((lead & form.mask) != form.value) continue;
    if (text.size() - at < form.extra) return std::nullopt;
    char32_t ch = lead & static_cast<uint8_t>(~form.mask);
    for (std::size_t k = 0; k < form.extra; ++k) {
      const auto next = static_cast<uint8_t>(text[at + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      ch = (ch << 6) | (next & 0x3F);
    }
    if (ch < form.least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
    at += form.extra;
    return ch;
  }
  return std::nullopt;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> ch = DecodeUtf8(utf8, at);
    if (ch && *ch < 0x80) {
      out.push_back(static_cast<char>(*ch));
      continue;
    }
    const std::optional<uint8_t> byte = ch ? UnicodeToCp437(*ch) : std::nullopt;
    out.push_back(byte ? static_cast<char>(*byte) : '?');
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (!DecodeUtf8(text, at)) return false;
  }
  return true;
}

std::string TextToCp437(std::string_view text) { return IsUtf8(text) ? Utf8ToCp437(text) : std::string(text); }

std::string TextToUtf8(std::string_view text) { return IsUtf8(text) ? std::string(text) : Cp437ToUtf8(text); }

namespace {

// Calls visit with the offset at which each character of written text begins.
template <typename Visit>
void ForEachCharacter(std::string_view text, Visit visit) {
  const bool utf8 = IsUtf8(text);
  for (std::size_t at = 0; at < text.size();) {
    visit(at);
    if (utf8) {
      DecodeUtf8(text, at);
    } else {
      ++at;
    }
  }
}

}  // namespace

std::size_t TextLength(std::string_view text) {
  std::size_t count = 0;
  ForEachCharacter(text, [&](std::size_t) { ++count; });
  return count;
}

std::string_view TextPrefix(std::string_view text, std::size_t characters) {
  std::size_t count = 0;
  std::size_t end = text.size();
  ForEachCharacter(text, [&](std::size_t start) {
    if (count++ == characters) end = start;
  });
  return text.substr(0, end);
}

void DropLastCharacter(std::string& text) {
  std::size_t last = 0;
  ForEachCharacter(text, [&](std::size_t start) { last = start; });
  text.resize(last);
}

}  // namespace platform
