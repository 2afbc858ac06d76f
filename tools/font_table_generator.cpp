// Build-time generator: reads the Spleen console fonts (gzip-compressed PSF files) and writes
// the C++ tables of the graphics font (5x8 glyphs centred in 8x8 cells, the 8x16 glyphs
// squeezed to 8 rows where the small font has none) and the console text font (8x16) as
// code-page-437 character cells.
//
// Usage: font_table_generator OUTPUT.cpp GRAPHICS_FONT.psfu.gz TEXT_FONT.psfu.gz

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster/font_psf.h"

namespace {

std::optional<std::vector<uint8_t>> ReadGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> chunk(1 << 16);
  for (;;) {
    const int got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) {
      gzclose(file);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return bytes;
}

std::optional<platform::CellFont> LoadCells(const std::string& path, const platform::CellPlacement& placement) {
  const std::optional<std::vector<uint8_t>> bytes = ReadGzip(path);
  if (!bytes) {
    std::cerr << "font_table_generator: cannot read " << path << "\n";
    return std::nullopt;
  }
  std::string error;
  const std::optional<platform::PsfFont> font = platform::ParsePsf(*bytes, error);
  if (!font) {
    std::cerr << "font_table_generator: " << path << ": " << error << "\n";
    return std::nullopt;
  }
  return platform::BuildCp437Cells(*font, placement);
}

void WriteBytes(std::ostream& out, const char* name, const std::vector<uint8_t>& bytes) {
  out << "extern const uint8_t " << name << "[" << bytes.size() << "] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02X,", bytes[i]);
    out << hex;
  }
  out << "\n};\n\n";
}

std::vector<uint8_t> FallbackBits(const platform::CellFont& cells) {
  std::vector<uint8_t> bits(32, 0);
  for (std::size_t ch = 0; ch < 256; ++ch) {
    if (cells.fallback.test(ch)) bits[ch / 8] |= static_cast<uint8_t>(1u << (ch % 8));
  }
  return bits;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: font_table_generator OUTPUT.cpp GRAPHICS_FONT.psfu.gz TEXT_FONT.psfu.gz\n";
    return 2;
  }
  std::optional<platform::CellFont> graphics = LoadCells(argv[2], {8, 8, 2, 0});
  const std::optional<platform::CellFont> text = LoadCells(argv[3], {8, 16, 0, 0});
  if (!graphics || !text) return 1;
  // The small font lacks most accented letters and symbols; the text font's, squeezed, serve.
  platform::FillMissingFromTaller(*graphics, *text);
  if (graphics->cellHeight != 8 || text->cellHeight != 16) return 1;

  std::ostringstream out;
  out << "// Generated at build time by tools/font_table_generator from the Spleen fonts; not edited by hand.\n"
      << "#include \"platform/raster/font_tables.h\"\n\n"
      << "namespace platform::font_tables {\n\n";
  WriteBytes(out, "kGraphicsRows", graphics->rows);
  WriteBytes(out, "kGraphicsFallback", FallbackBits(*graphics));
  WriteBytes(out, "kTextRows", text->rows);
  WriteBytes(out, "kTextFallback", FallbackBits(*text));
  out << "}  // namespace platform::font_tables\n";

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out.str();
  file.close();
  if (!file) {
    std::cerr << "font_table_generator: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
