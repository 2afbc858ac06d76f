#include "platform/raster/png_snapshot.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {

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
  std::vector<uint8_t> indices(scaledWidth * static_cast<std::size_t>(framebuffer.Height()) * factor);
  uint8_t* out = indices.data();
  for (int y = 0; y < framebuffer.Height(); ++y) {
    const uint8_t* row = framebuffer.Row(y);
    uint8_t* first = out;
    for (std::size_t x = 0; x < width; ++x, out += factor) std::memset(out, row[x], factor);
    for (std::size_t copy = 1; copy < factor; ++copy, out += scaledWidth) std::memcpy(out, first, scaledWidth);
  }
  return indices;
}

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

}  // namespace

bool WritePngSnapshot(const Framebuffer& framebuffer, const std::string& path, std::string& error) {
  const std::vector<uint8_t> colormap = VgaColormap();
  const std::vector<uint8_t> indices = ScaledIndices(framebuffer, 1);
  png_image image = PaletteImage(framebuffer, 1);
  if (png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colormap.data()) == 0) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

std::optional<std::string> EncodePng(const Framebuffer& framebuffer, int scale, std::string& error) {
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
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, indices.data(), 0, colormap.data()) == 0) {
    error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

std::optional<Framebuffer> ReadPngSnapshot(const std::string& path, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = image.message;
    return std::nullopt;
  }
  if (image.width < 1 || image.height < 1 || image.width > Framebuffer::kMaxSide ||
      image.height > Framebuffer::kMaxSide) {
    png_image_free(&image);
    error = "picture size out of range";
    return std::nullopt;
  }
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
