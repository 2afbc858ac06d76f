#include "platform/raster/font_psf.h"

#include <algorithm>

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

// One UTF-8 character starting at bytes[at]; advances at. Malformed input gives nullopt and
// skips one byte.
std::optional<char32_t> NextUtf8(std::span<const uint8_t> bytes, std::size_t& at) {
  const uint8_t lead = bytes[at++];
  int extra = 0;
  char32_t ch = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) { extra = 1; ch = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { extra = 2; ch = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { extra = 3; ch = lead & 0x07; }
  else return std::nullopt;
  for (int i = 0; i < extra; ++i) {
    if (at >= bytes.size() || (bytes[at] & 0xC0) != 0x80) return std::nullopt;
    ch = (ch << 6) | (bytes[at++] & 0x3F);
  }
  return ch;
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
  for (int glyph = 0; glyph < font.glyphCount && at < bytes.size(); ++glyph) {
    bool inSequence = false;
    while (at < bytes.size()) {
      if (bytes[at] == 0xFF) { ++at; break; }
      if (bytes[at] == 0xFE) { ++at; inSequence = true; continue; }
      const std::optional<char32_t> ch = NextUtf8(bytes, at);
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

void DrawBox(CellFont& cells, int ch, const PsfFont& font, const CellPlacement& placement) {
  const int left = std::max(0, placement.xOffset);
  const int right = std::min(placement.cellWidth, placement.xOffset + font.glyphWidth) - 2;
  const int top = std::max(0, placement.yOffset) + 1;
  const int bottom = std::min(placement.cellHeight, placement.yOffset + font.glyphHeight) - 2;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (y == top || y == bottom || x == left || x == right) {
        cells.rows[static_cast<std::size_t>(ch * cells.cellHeight + y)] |= static_cast<uint8_t>(0x80 >> x);
      }
    }
  }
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

CellFont BuildCp437Cells(const PsfFont& font, const CellPlacement& requested) {
  CellPlacement placement = requested;
  placement.cellWidth = std::clamp(placement.cellWidth, 1, 8);
  placement.cellHeight = std::clamp(placement.cellHeight, 1, 64);
  CellFont cells;
  cells.cellWidth = placement.cellWidth;
  cells.cellHeight = placement.cellHeight;
  cells.rows.assign(static_cast<std::size_t>(256 * cells.cellHeight), 0);
  for (int ch = 0; ch < 256; ++ch) {
    const auto byte = static_cast<uint8_t>(ch);
    if (IsBlank(byte)) continue;
    // Some fonts map characters they cannot draw to an empty glyph: that is missing too.
    const std::optional<int> glyph = font.GlyphFor(Cp437ToUnicode(byte));
    if (!glyph || !HasInk(font, *glyph)) {
      cells.fallback.set(static_cast<std::size_t>(ch));
      DrawBox(cells, ch, font, placement);
      continue;
    }
    for (int y = 0; y < font.glyphHeight; ++y) {
      const int cy = y + placement.yOffset;
      if (cy < 0 || cy >= cells.cellHeight) continue;
      for (int x = 0; x < font.glyphWidth; ++x) {
        const int cx = x + placement.xOffset;
        if (cx < 0 || cx >= cells.cellWidth || !font.Pixel(*glyph, x, y)) continue;
        cells.rows[static_cast<std::size_t>(ch * cells.cellHeight + cy)] |= static_cast<uint8_t>(0x80 >> cx);
      }
    }
  }
  return cells;
}

void FillMissingFromTaller(CellFont& cells, const CellFont& taller) {
  if (taller.cellHeight % cells.cellHeight != 0) return;
  const int factor = taller.cellHeight / cells.cellHeight;
  for (std::size_t ch = 0; ch < 256; ++ch) {
    if (!cells.fallback.test(ch) || taller.fallback.test(ch)) continue;
    for (int y = 0; y < cells.cellHeight; ++y) {
      uint8_t row = 0;
      for (int k = 0; k < factor; ++k) row |= taller.rows[ch * taller.cellHeight + static_cast<std::size_t>(y * factor + k)];
      cells.rows[ch * cells.cellHeight + static_cast<std::size_t>(y)] = row;
    }
    cells.fallback.reset(ch);
  }
}

}  // namespace platform
