#include "platform/raster/font_psf.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <string>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Has512 = 0x01;
constexpr uint8_t kPsf1HasTable = 0x02;
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr int kMaxGlyphSide = 64;
constexpr int kMaxGlyphs = 65536;

uint32_t ReadLe32(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

bool ValidateGeometry(PsfFont& font, std::size_t glyphStart, std::size_t available, std::string& error) {
  if (font.glyphWidth < 1 || font.glyphWidth > kMaxGlyphSide || font.glyphHeight < 1 ||
      font.glyphHeight > kMaxGlyphSide || font.glyphCount < 1 || font.glyphCount > kMaxGlyphs) {
    error = "implausible glyph size or count";
    return false;
  }
  font.bytesPerRow = (font.glyphWidth + 7) / 8;
  const std::size_t size = static_cast<std::size_t>(font.glyphCount) * font.glyphHeight * font.bytesPerRow;
  if (glyphStart > available || available - glyphStart < size) {
    error = "glyph data truncated";
    return false;
  }
  return true;
}

// PSF1 table: per glyph, 16-bit little-endian code points up to FFFF; FFFE starts the
// combining sequences, which are skipped.
void ReadPsf1Table(std::span<const uint8_t> bytes, std::size_t at, PsfFont& font) {
  for (int glyph = 0; glyph < font.glyphCount && at + 1 < bytes.size(); ++glyph) {
    bool inSequence = false;
    while (at + 1 < bytes.size()) {
      const uint16_t value = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) inSequence = true;
      else if (!inSequence) font.glyphOf.emplace(value, glyph);
    }
  }
}

// PSF2 table: per glyph, UTF-8 characters up to FF; FE starts the sequences, which are skipped.
void ReadPsf2Table(std::span<const uint8_t> bytes, std::size_t at, PsfFont& font) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (int glyph = 0; glyph < font.glyphCount && at < bytes.size(); ++glyph) {
    bool inSequence = false;
    while (at < bytes.size()) {
      if (bytes[at] == 0xFF) { ++at; break; }
      if (bytes[at] == 0xFE) { ++at; inSequence = true; continue; }
      const std::optional<char32_t> ch = DecodeUtf8(text, at);
      if (ch && !inSequence) font.glyphOf.emplace(*ch, glyph);
    }
  }
}

std::optional<PsfFont> ParsePsf1(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 4) {
    error = "header truncated";
    return std::nullopt;
  }
  PsfFont font;
  const uint8_t mode = bytes[2];
  font.glyphWidth = 8;
  font.glyphHeight = bytes[3];
  font.glyphCount = (mode & kPsf1Has512) ? 512 : 256;
  if (!ValidateGeometry(font, 4, bytes.size(), error)) return std::nullopt;
  const std::size_t size = static_cast<std::size_t>(font.glyphCount) * font.glyphHeight;
  font.bitmaps.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(size));
  if (mode & kPsf1HasTable) ReadPsf1Table(bytes, 4 + size, font);
  return font;
}

std::optional<PsfFont> ParsePsf2(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 32) {
    error = "header truncated";
    return std::nullopt;
  }
  const uint32_t headerSize = ReadLe32(bytes, 8);
  const uint32_t flags = ReadLe32(bytes, 12);
  const uint32_t length = ReadLe32(bytes, 16);
  const uint32_t charSize = ReadLe32(bytes, 20);
  const uint32_t height = ReadLe32(bytes, 24);
  const uint32_t width = ReadLe32(bytes, 28);
  if (length > kMaxGlyphs || height > kMaxGlyphSide || width > kMaxGlyphSide || headerSize < 32) {
    error = "implausible header";
    return std::nullopt;
  }
  PsfFont font;
  font.glyphWidth = static_cast<int>(width);
  font.glyphHeight = static_cast<int>(height);
  font.glyphCount = static_cast<int>(length);
  if (!ValidateGeometry(font, headerSize, bytes.size(), error)) return std::nullopt;
  if (charSize != static_cast<uint32_t>(font.glyphHeight * font.bytesPerRow)) {
    error = "glyph size does not match width and height";
    return std::nullopt;
  }
  const std::size_t size = static_cast<std::size_t>(length) * charSize;
  const auto start = bytes.begin() + headerSize;
  font.bitmaps.assign(start, start + static_cast<std::ptrdiff_t>(size));
  if (flags & kPsf2HasTable) ReadPsf2Table(bytes, headerSize + size, font);
  return font;
}

bool IsBlank(uint8_t ch) { return ch == 0 || ch == 32 || ch == 255; }

bool HasInk(const PsfFont& font, int glyph) {
  for (int y = 0; y < font.glyphHeight; ++y) {
    for (int x = 0; x < font.glyphWidth; ++x) {
      if (font.Pixel(glyph, x, y)) return true;
    }
  }
  return false;
}

// "E0 α", as glyph sheets and fault reports name a character.
std::string CharacterName(int ch) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string name = {kDigits[(ch >> 4) & 0xF], kDigits[ch & 0xF], ' '};
  AppendUtf8(name, Cp437ToUnicode(static_cast<uint8_t>(ch)));
  return name;
}

// The code-page characters (blanks aside) that share a glyph with another in the font's table.
std::bitset<256> SharedGlyphs(const PsfFont& font) {
  std::unordered_map<int, int> firstUser;
  std::bitset<256> shared;
  for (int ch = 1; ch < 255; ++ch) {
    if (IsBlank(static_cast<uint8_t>(ch))) continue;
    const std::optional<int> glyph = font.GlyphFor(Cp437ToUnicode(static_cast<uint8_t>(ch)));
    if (!glyph) continue;
    const auto [it, first] = firstUser.emplace(*glyph, ch);
    if (first) continue;
    shared.set(static_cast<std::size_t>(it->second));
    shared.set(static_cast<std::size_t>(ch));
  }
  return shared;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<uint8_t> PixelRow(std::string_view line, int cellWidth) {
  if (static_cast<int>(line.size()) != cellWidth) return std::nullopt;
  uint8_t row = 0;
  for (int x = 0; x < cellWidth; ++x) {
    if (line[static_cast<std::size_t>(x)] == '#') row |= static_cast<uint8_t>(0x80 >> x);
    else if (line[static_cast<std::size_t>(x)] != '.') return std::nullopt;
  }
  return row;
}

// "E0 α": the byte, and the character as a check that the byte is the intended one.
std::optional<uint8_t> GlyphHeading(std::string_view line) {
  if (line.size() < 4 || line[2] != ' ') return std::nullopt;
  uint8_t code = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + 2, code, 16);
  if (error != std::errc() || end != line.data() + 2) return std::nullopt;
  if (line.substr(3) != CharacterName(code).substr(3)) return std::nullopt;
  return code;
}

}  // namespace

bool PsfFont::Pixel(int glyph, int x, int y) const {
  if (glyph < 0 || glyph >= glyphCount || x < 0 || x >= glyphWidth || y < 0 || y >= glyphHeight) return false;
  const std::size_t row = (static_cast<std::size_t>(glyph) * glyphHeight + y) * bytesPerRow;
  return (bitmaps[row + x / 8] >> (7 - x % 8)) & 1;
}

std::optional<int> PsfFont::GlyphFor(char32_t ch) const {
  if (glyphOf.empty()) {
    if (ch < static_cast<char32_t>(glyphCount)) return static_cast<int>(ch);
    return std::nullopt;
  }
  if (auto it = glyphOf.find(ch); it != glyphOf.end()) return it->second;
  return std::nullopt;
}

std::optional<PsfFont> ParsePsf(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() >= 4 && std::equal(kPsf2Magic, kPsf2Magic + 4, bytes.begin())) return ParsePsf2(bytes, error);
  if (bytes.size() >= 2 && std::equal(kPsf1Magic, kPsf1Magic + 2, bytes.begin())) return ParsePsf1(bytes, error);
  error = "not a PSF font";
  return std::nullopt;
}

CellFont BuildCp437Cells(const PsfFont& font) {
  CellFont cells;
  cells.cellWidth = std::min(font.glyphWidth, 8);
  cells.cellHeight = font.glyphHeight;
  cells.rows.assign(static_cast<std::size_t>(256 * cells.cellHeight), 0);
  const std::bitset<256> shared = SharedGlyphs(font);
  for (int ch = 0; ch < 256; ++ch) {
    const auto byte = static_cast<uint8_t>(ch);
    if (IsBlank(byte)) continue;
    // Some fonts map characters they cannot draw to an empty glyph: that is missing too.
    const std::optional<int> glyph = font.GlyphFor(Cp437ToUnicode(byte));
    if (!glyph || !HasInk(font, *glyph) || shared.test(static_cast<std::size_t>(ch))) {
      cells.missing.set(static_cast<std::size_t>(ch));
      continue;
    }
    for (int y = 0; y < cells.cellHeight; ++y) {
      for (int x = 0; x < cells.cellWidth; ++x) {
        if (!font.Pixel(*glyph, x, y)) continue;
        cells.rows[static_cast<std::size_t>(ch * cells.cellHeight + y)] |= static_cast<uint8_t>(0x80 >> x);
      }
    }
  }
  return cells;
}

void FillMissingFrom(CellFont& cells, const CellFont& other) {
  if (other.cellWidth != cells.cellWidth || other.cellHeight != cells.cellHeight) return;
  const auto height = static_cast<std::size_t>(cells.cellHeight);
  for (std::size_t ch = 0; ch < 256; ++ch) {
    if (!cells.missing.test(ch) || other.missing.test(ch)) continue;
    std::copy_n(other.rows.begin() + static_cast<std::ptrdiff_t>(ch * height), height,
                cells.rows.begin() + static_cast<std::ptrdiff_t>(ch * height));
    cells.missing.reset(ch);
  }
}

std::optional<std::vector<OwnGlyph>> ParseGlyphSheet(std::string_view text, int cellWidth, int cellHeight,
                                                     std::string& error) {
  std::vector<OwnGlyph> glyphs;
  int lineNumber = 0;
  auto fail = [&](const std::string& reason) {
    error = "line " + std::to_string(lineNumber) + ": " + reason;
    return std::nullopt;
  };
  for (std::string_view line : SplitLines(text)) {
    ++lineNumber;
    if (line.empty() || line.starts_with("//")) continue;
    if (const std::optional<uint8_t> row = PixelRow(line, cellWidth)) {
      if (glyphs.empty() || static_cast<int>(glyphs.back().rows.size()) == cellHeight) {
        return fail("a pixel row too many");
      }
      glyphs.back().rows.push_back(*row);
      continue;
    }
    const std::optional<uint8_t> code = GlyphHeading(line);
    if (!code) return fail("neither a pixel row nor a heading such as \"E0 α\"");
    if (!glyphs.empty() && static_cast<int>(glyphs.back().rows.size()) != cellHeight) {
      return fail("the glyph before has too few rows");
    }
    glyphs.push_back({*code, {}});
  }
  if (!glyphs.empty() && static_cast<int>(glyphs.back().rows.size()) != cellHeight) {
    return fail("the last glyph has too few rows");
  }
  return glyphs;
}

void PutOwnGlyphs(CellFont& cells, const std::vector<OwnGlyph>& glyphs) {
  const auto height = static_cast<std::size_t>(cells.cellHeight);
  for (const OwnGlyph& glyph : glyphs) {
    if (glyph.rows.size() != height) continue;
    std::copy(glyph.rows.begin(), glyph.rows.end(), cells.rows.begin() + static_cast<std::ptrdiff_t>(glyph.code * height));
    cells.missing.reset(glyph.code);
  }
}

std::vector<std::string> CompletenessFaults(const CellFont& cells) {
  std::vector<std::string> faults;
  const auto height = static_cast<std::size_t>(cells.cellHeight);
  std::unordered_map<std::string, int> drawnAs;
  for (int ch = 1; ch < 255; ++ch) {
    if (ch == ' ') continue;
    const auto first = cells.rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(ch) * height);
    const std::string bitmap(first, first + static_cast<std::ptrdiff_t>(height));
    const std::string name = CharacterName(ch);
    if (cells.missing.test(static_cast<std::size_t>(ch)) || bitmap.find_first_not_of('\0') == std::string::npos) {
      faults.push_back(name + " has no glyph");
      continue;
    }
    const auto [it, first_seen] = drawnAs.emplace(bitmap, ch);
    if (!first_seen) faults.push_back(name + " looks like " + CharacterName(it->second));
  }
  return faults;
}

}  // namespace platform
