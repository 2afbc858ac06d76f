/*
 * Turns a framebuffer of palette indices into PNG data through libpng, and reads such a picture
 * back. Writing takes one of two routes: libpng's simplified API with the full 16-colour map, to a
 * file or, enlarged on request, to memory; or its row-by-row API with a palette cut down to the
 * colours in use and several pixels packed into a byte. Reading asks libpng for plain RGB and
 * matches each pixel to the VGA palette again. The simplified routes report a libpng failure
 * through the error string, while the compact encoder throws.
 */
#include "platform/raster/png_snapshot.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

// Flat r, g, b triples in palette order, so the colour of index i starts at byte 3 i: index 5
// takes bytes 15 to 17.
std::vector<uint8_t> VgaColormap() {
  std::vector<uint8_t> colormap;
  for (const Rgb& rgb : VgaPalette()) colormap.insert(colormap.end(), {rgb.r, rgb.g, rgb.b});
  return colormap;
}

// The palette indices of the picture, row by row, each pixel repeated scale times both ways.
std::vector<uint8_t> ScaledIndices(const Framebuffer& framebuffer, int scale) {
  const auto width = static_cast<std::size_t>(framebuffer.Width());
  const auto factor = static_cast<std::size_t>(scale);
  const std::size_t scaledWidth = width * factor;
  // The factors are widened before they are multiplied. A 640x480 picture at scale 2 takes 1280 x
  // 960 = 1228800 bytes, one for each output pixel.
  std::vector<uint8_t> indices(scaledWidth * static_cast<std::size_t>(framebuffer.Height()) * factor);
  uint8_t* out = indices.data();
  for (int y = 0; y < framebuffer.Height(); ++y) {
    const uint8_t* row = framebuffer.Row(y);
    uint8_t* first = out;
    for (std::size_t x = 0; x < width; ++x, out += factor) std::memset(out, row[x], factor);
    // The row is widened once and then copied whole for the other scale - 1 rows, so at scale 1
    // nothing is copied. Afterwards out stands at the start of the next source row's output.
    for (std::size_t copy = 1; copy < factor; ++copy, out += scaledWidth) std::memcpy(out, first, scaledWidth);
  }
  return indices;
}

// Describes the pixels that ScaledIndices lays out for the same scale; the two must be given the
// same value, as libpng takes the buffer's size from this description. The structure is zeroed
// first because libpng expects its opaque pointer to be null at the start.
png_image PaletteImage(const Framebuffer& framebuffer, int scale) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(framebuffer.Width() * scale);
  image.height = static_cast<png_uint_32>(framebuffer.Height() * scale);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  return image;
}

// libpng hands back the pointer given to png_set_write_fn, which must be a std::string.
void AppendToString(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// Passed instead of a null pointer, for which libpng would put in its own flush function, and that
// treats the output pointer as a FILE.
void NoFlush(png_structp) {}

// The colours an image uses, numbered from 0 in palette order, and the bits a pixel needs.
struct CompactPalette {
  // Colours the image does not use keep 0, which no pixel ever looks up.
  std::array<uint8_t, 16> index{};  // palette colour -> entry
  std::vector<png_color> entries;
  int bitDepth = 1;
};

// An image with only colours 0, 7 and 15 gets them as entries 0, 1 and 2, at two bits a pixel.
CompactPalette CompactPaletteOf(const Framebuffer& image, const std::array<Rgb, 16>& palette) {
  const unsigned used = image.ColoursIn(0, image.Height() - 1);
  CompactPalette compact;
  for (int c = 0; c < 16; ++c) {
    if ((used & (1u << c)) == 0) continue;
    compact.index[static_cast<std::size_t>(c)] = static_cast<uint8_t>(compact.entries.size());
    compact.entries.push_back({palette[static_cast<std::size_t>(c)].r, palette[static_cast<std::size_t>(c)].g,
                               palette[static_cast<std::size_t>(c)].b});
  }
  const std::size_t colours = compact.entries.size();
  // PNG has no depth of three bits, so five to sixteen colours all take four.
  compact.bitDepth = colours <= 2 ? 1 : colours <= 4 ? 2 : 4;
  return compact;
}

// One row of the image in the compact palette, packed as PNG packs it: the leftmost pixel in
// the highest bits of a byte.
template <int depth>
void PackRow(const uint8_t* pixels, int width, const CompactPalette& compact, uint8_t* packed) {
  // At depth 2 a byte holds four pixels: entries 1, 0, 2, 1 become 01 00 10 01, or 0x49.
  constexpr int perByte = 8 / depth;
  int x = 0;
  for (; x + perByte <= width; x += perByte) {
    unsigned byte = 0;
    for (int i = 0; i < perByte; ++i) byte = (byte << depth) | compact.index[pixels[x + i]];
    *packed++ = static_cast<uint8_t>(byte);
  }
  // A row that ends on a byte boundary has filled the buffer, so writing a last partial byte would
  // run past its end.
  if (x == width) return;
  unsigned byte = 0;
  int i = 0;
  // The pixels left over are moved up to the high bits. Ten pixels at depth 2 leave two, shifted
  // left by 4, with zeros below them.
  for (; x < width; ++x, ++i) byte = (byte << depth) | compact.index[pixels[x]];
  *packed = static_cast<uint8_t>(byte << (depth * (perByte - i)));
}

}  // namespace

bool WritePngSnapshot(const Framebuffer& framebuffer, const std::string& path, std::string& error) {
  const std::vector<uint8_t> colormap = VgaColormap();
  const std::vector<uint8_t> indices = ScaledIndices(framebuffer, 1);
  png_image image = PaletteImage(framebuffer, 1);
  // The row stride of 0 tells libpng that the rows follow each other without gaps.
  if (png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colormap.data()) == 0) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

std::optional<std::string> EncodePng(const Framebuffer& framebuffer, int scale, std::string& error) {
  // Checked before anything is allocated: a negative scale turned into an unsigned size would ask
  // for an enormous buffer.
  if (scale < 1 || scale > kMaxPngScale) {
    error = "enlargement " + std::to_string(scale) + " is outside 1.." + std::to_string(kMaxPngScale);
    return std::nullopt;
  }
  const std::vector<uint8_t> colormap = VgaColormap();
  const std::vector<uint8_t> indices = ScaledIndices(framebuffer, scale);
  png_image image = PaletteImage(framebuffer, scale);
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), 0, colormap.data()) == 0) {
    error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  std::string bytes(size, '\0');
  // Size goes in as the room available and comes out as the bytes written, to which the string is
  // then cut.
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, indices.data(), 0, colormap.data()) == 0) {
    error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

std::string EncodePalettePng(const Framebuffer& image, const std::array<Rgb, 16>& palette) {
  const CompactPalette compact = CompactPaletteOf(image, palette);
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Also covers a failed write struct, since info is then null too; png_destroy_write_struct
  // accepts a null handle.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng could not start");
  }
  // Rounded up to whole bytes: ten pixels at two bits are 20 bits, so 3 bytes.
  std::vector<uint8_t> packed(static_cast<std::size_t>((image.Width() * compact.bitDepth + 7) / 8));
  // libpng reports faults by longjmp: nothing that needs destroying is made after this point.
  if (setjmp(png_jmpbuf(png))) {
    // Reached when a libpng call below jumps back. The structs are freed by hand; the throw then
    // destroys the string and vectors as usual.
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not encode the picture");
  }
  png_set_write_fn(png, &out, AppendToString, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()),
               compact.bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, compact.entries.data(), static_cast<int>(compact.entries.size()));
  // "Up" turns a row like the one above into zeros, and run-length deflate packs runs at
  // a fraction of the time of the full search, for much the same size on plots.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_strategy(png, Z_RLE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  // The depth is settled once for the image, so the packing loops run with a constant shift.
  const auto pack = compact.bitDepth == 4 ? PackRow<4> : compact.bitDepth == 2 ? PackRow<2> : PackRow<1>;
  for (int y = 0; y < image.Height(); ++y) {
    pack(image.Row(y), image.Width(), compact, packed.data());
    png_write_row(png, packed.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::optional<Framebuffer> ReadPngSnapshot(const std::string& path, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = image.message;
    return std::nullopt;
  }
  // The size comes from the file, so it is checked before the pixel buffer is allocated. Reading
  // has already begun here, hence the png_image_free.
  if (image.width < 1 || image.height < 1 || image.width > Framebuffer::kMaxSide ||
      image.height > Framebuffer::kMaxSide) {
    png_image_free(&image);
    error = "picture size out of range";
    return std::nullopt;
  }
  // libpng converts whatever the file stores to 8-bit RGB, so the file need not be a palette PNG
  // or keep the palette's order.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  Framebuffer framebuffer(static_cast<int>(image.width), static_cast<int>(image.height));
  const auto& palette = VgaPalette();
  std::size_t at = 0;
  for (int y = 0; y < framebuffer.Height(); ++y) {
    for (int x = 0; x < framebuffer.Width(); ++x, at += 3) {
      const Rgb pixel{rgb[at], rgb[at + 1], rgb[at + 2]};
      // The first equal entry wins, and 16 means that none matched.
      int index = 0;
      while (index < 16 && !(palette[static_cast<std::size_t>(index)] == pixel)) ++index;
      if (index == 16) {
        error = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is no VGA colour";
        return std::nullopt;
      }
      framebuffer.SetPixel(x, y, static_cast<uint8_t>(index));
    }
  }
  framebuffer.ResetDamage();
  return framebuffer;
}

}  // namespace platform
