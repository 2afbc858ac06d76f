// Build-time generator: writes the C++ tables of the graphics font (8x8) and the console text
// font (8x16) as code-page-437 character cells. Each font is made from a glyph sheet of our own
// and gzip-compressed PSF console fonts: a character takes its glyph from the sheet, else from
// the first font that has one of its own for it. A font that is not complete (a character
// 01h-FEh without a glyph, or two drawn alike) stops the build with the list of faults.
//
// Usage: font_table_generator OUTPUT.cpp --graphics SHEET.txt FONT.psf.gz... --text SHEET.txt FONT.psf.gz...

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster/font_psf.h"

namespace {

// The inputs for one font. An empty sheet means that no sheet path has been read yet, and the
// order of the fonts is their priority, since MakeFont goes through them from front to back.
struct FontRecipe {
  std::string sheet;
  std::vector<std::string> fonts;
};

// Unpacks the whole file into memory, in pieces of up to 65536 bytes. An open or read error gives
// nullopt, so a partly read font is dropped; both ways out after a successful open close the
// handle.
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
    // Only the first got bytes of the chunk are new; after a short read the rest is left over from
    // the pass before.
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return bytes;
}

std::optional<platform::CellFont> LoadCells(const std::string& path, int cellHeight) {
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
  // The parser accepts other sizes, so the size is checked here: the table has cellHeight bytes
  // for each character, one byte per row of 8 pixels.
  if (font->glyphWidth != 8 || font->glyphHeight != cellHeight) {
    std::cerr << "font_table_generator: " << path << ": not an 8x" << cellHeight << " font\n";
    return std::nullopt;
  }
  return platform::BuildCp437Cells(*font);
}

std::optional<std::vector<platform::OwnGlyph>> LoadSheet(const std::string& path, int cellHeight) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cerr << "font_table_generator: cannot read " << path << "\n";
    return std::nullopt;
  }
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::string error;
  auto glyphs = platform::ParseGlyphSheet(text, 8, cellHeight, error);
  if (!glyphs) std::cerr << "font_table_generator: " << path << ": " << error << "\n";
  return glyphs;
}

// Starts with a blank table and a set of missing characters, which the sheet and then the fonts
// fill. An input that cannot be loaded ends the work at once, even a font listed after the table
// is already full.
std::optional<platform::CellFont> MakeFont(const FontRecipe& recipe, int cellHeight) {
  platform::CellFont cells;
  cells.cellHeight = cellHeight;
  // 256 characters of one byte per row: 2048 bytes for height 8, 4096 for height 16.
  cells.rows.assign(static_cast<std::size_t>(256 * cellHeight), 0);
  for (int ch = 0; ch < 256; ++ch) {
    // Characters 0, 32 and 255 may stay blank, so they are not marked as missing.
    if (ch != 0 && ch != ' ' && ch != 255) cells.missing.set(static_cast<std::size_t>(ch));
  }
  const auto sheet = LoadSheet(recipe.sheet, cellHeight);
  if (!sheet) return std::nullopt;
  // The sheet must go in before the loop, because the fonts only fill what is still missing.
  platform::PutOwnGlyphs(cells, *sheet);
  for (const std::string& path : recipe.fonts) {
    const std::optional<platform::CellFont> font = LoadCells(path, cellHeight);
    if (!font) return std::nullopt;
    platform::FillMissingFrom(cells, *font);
  }
  const std::vector<std::string> faults = platform::CompletenessFaults(cells);
  if (faults.empty()) return cells;
  std::cerr << "font_table_generator: the 8x" << cellHeight << " font is not complete:\n";
  for (const std::string& fault : faults) std::cerr << "  " << fault << "\n";
  return std::nullopt;
}

void WriteBytes(std::ostream& out, const char* name, const std::vector<uint8_t>& bytes) {
  // A const at namespace scope is local to its source file by default; extern makes the table
  // visible to the linker.
  out << "extern const uint8_t " << name << "[" << bytes.size() << "] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    char hex[8];
    // Each byte takes six characters, for example 10 becomes " 0x0A,", so with the final zero it
    // fits in hex.
    std::snprintf(hex, sizeof hex, " 0x%02X,", bytes[i]);
    out << hex;
  }
  out << "\n};\n\n";
}

// "--graphics SHEET FONT... --text SHEET FONT..." into the two recipes.
bool ParseArguments(int argc, char** argv, FontRecipe& graphics, FontRecipe& text) {
  FontRecipe* current = nullptr;
  // argv[1] is the output path, so the switches start at 2.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--graphics" || arg == "--text") {
      current = arg == "--graphics" ? &graphics : &text;
    } else if (current == nullptr) {
      return false;
    } else if (current->sheet.empty()) {
      current->sheet = arg;
    } else {
      current->fonts.push_back(arg);
    }
  }
  // A recipe without fonts is accepted; its sheet must then supply the complete font.
  return !graphics.sheet.empty() && !text.sheet.empty();
}

}  // namespace

int main(int argc, char** argv) {
  FontRecipe graphicsRecipe;
  FontRecipe textRecipe;
  if (argc < 2 || !ParseArguments(argc, argv, graphicsRecipe, textRecipe)) {
    std::cerr << "usage: font_table_generator OUTPUT.cpp --graphics SHEET.txt FONT.psf.gz... "
                 "--text SHEET.txt FONT.psf.gz...\n";
    return 2;
  }
  const std::optional<platform::CellFont> graphics = MakeFont(graphicsRecipe, 8);
  const std::optional<platform::CellFont> text = MakeFont(textRecipe, 16);
  // Both fonts are made before this test, so one run reports the faults of both.
  if (!graphics || !text) return 1;

  // The text is built in memory first, so a failed font leaves an existing output file untouched.
  std::ostringstream out;
  out << "// Generated at build time by tools/font_table_generator from the VGA console fonts and our\n"
      << "// own glyph sheets; not edited by hand.\n"
      << "#include \"platform/raster/font_tables.h\"\n\n"
      << "namespace platform::font_tables {\n\n";
  WriteBytes(out, "kGraphicsRows", graphics->rows);
  WriteBytes(out, "kTextRows", text->rows);
  out << "}  // namespace platform::font_tables\n";

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out.str();
  file.close();
  // Tested after close, which flushes the buffer, so this one check catches a failed open, write
  // or flush.
  if (!file) {
    std::cerr << "font_table_generator: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
