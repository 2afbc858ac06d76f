#include "platform/raster/png_snapshot.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace platform {

bool WritePngSnapshot(const Framebuffer& framebuffer, const std::string& path, std::string& error) {
  std::vector<uint8_t> colormap;
  for (const Rgb& rgb : VgaPalette()) colormap.insert(colormap.end(), {rgb.r, rgb.g, rgb.b});

  const auto width = static_cast<std::size_t>(framebuffer.Width());
  std::vector<uint8_t> indices(width * static_cast<std::size_t>(framebuffer.Height()));
  for (int y = 0; y < framebuffer.Height(); ++y) {
    std::memcpy(indices.data() + static_cast<std::size_t>(y) * width, framebuffer.Row(y), width);
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(framebuffer.Width());
  image.height = static_cast<png_uint_32>(framebuffer.Height());
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  if (png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colormap.data()) == 0) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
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
