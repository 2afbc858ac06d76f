/*
 * Round trips between a 16-colour framebuffer and PNG data, through files and in memory. Libpng's
 * simplified API serves as an independent second reader, so an error shared by the project's own
 * writer and reader would still show. The file tests write under the test temporary directory and
 * remove the files they made. The in-memory test reads header bytes directly before handing the
 * same data to libpng.
 */
#include "platform/raster/png_snapshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

// The same name gives the same path on every call, so tests that may run side by side need
// different names.
std::string TempPath(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) / ("quorvel_png_" + name)).string();
}

TEST(PngSnapshotTest, WritesAndReadsBackEveryColour) {
  Framebuffer fb(13, 7);
  for (int y = 0; y < 7; ++y) {
    // Since 7 and 16 share no factor, a row of 13 holds 13 different colours. The shift of 3 per
    // row brings in the rest: row 0 lacks 2, 9 and 11, and row 1 has them.
    for (int x = 0; x < 13; ++x) fb.SetPixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) % 16));
  }
  const std::string path = TempPath("round_trip.png");
  std::string error;
  ASSERT_TRUE(WritePngSnapshot(fb, path, error)) << error;
  const auto back = ReadPngSnapshot(path, error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(*back == fb);
  EXPECT_TRUE(back->Damage().Empty());

  // The file is a palette picture of the VGA colours.
  png_image image;
  // Libpng requires the structure zeroed and its version set before a read begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
  EXPECT_LE(image.colormap_entries, 16u);
  // The read is begun but never finished, so libpng's state has to be freed by hand.
  png_image_free(&image);
  std::filesystem::remove(path);
}

TEST(PngSnapshotTest, RefusesPicturesWithOtherColoursAndMissingFiles) {
  const std::string path = TempPath("odd_colour.png");
  // Two RGB pixels: black, which is a VGA colour, then one that is not. The error must therefore
  // name x = 1.
  std::vector<uint8_t> rgb = {0, 0, 0, 0x12, 0x34, 0x56};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_RGB;
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr), 0);
  std::string error;
  EXPECT_FALSE(ReadPngSnapshot(path, error));
  EXPECT_EQ(error, "pixel (1, 0) is no VGA colour");
  std::filesystem::remove(path);

  // Emptied so that the message from the odd colour cannot satisfy the next check.
  error.clear();
  EXPECT_FALSE(ReadPngSnapshot(TempPath("does_not_exist.png"), error));
  EXPECT_FALSE(error.empty());
  Framebuffer fb(2, 2);
  EXPECT_FALSE(WritePngSnapshot(fb, "/nonexistent-directory/x.png", error));
  EXPECT_FALSE(error.empty());
}

// The in-memory PNG: the same pixels back, with only the colours used in its palette at the
// fewest bits a pixel, for widths that fill the last byte of a row and widths that do not.
TEST(PngSnapshotTest, InMemoryPngsHoldThePixelsAtTheFewestBits) {
  // Palette PNGs allow 1, 2, 4 or 8 bits a pixel, so 3 colours take 2 bits and 5 take 4. Nine
  // pixels at 1 bit spill into a second byte; 640 at 4 bits fill 320 bytes exactly.
  const struct {
    int colours;
    int width;
    png_byte bitDepth;
  } cases[] = {
      {1, 1, 1}, {2, 9, 1}, {3, 7, 2}, {4, 8, 2}, {5, 3, 4}, {16, 13, 4}, {16, 640, 4},
  };
  for (const auto& c : cases) {
    Framebuffer fb(c.width, 5);
    for (int y = 0; y < 5; ++y) {
      // With 3 colours the x term drops out of the remainder, and the five rows alone supply the
      // three values 15, 14 and 13.
      for (int x = 0; x < c.width; ++x) {
        // Colours from the top of the palette, so that they need renumbering in the PNG.
        fb.SetPixel(x, y, static_cast<uint8_t>(15 - (x * 3 + y) % c.colours));
      }
    }
    const std::string png = EncodePalettePng(fb, VgaPalette());
    // The signature takes 8 bytes and the IHDR chunk 25, so passing this makes the reads at 24 and
    // 25 valid.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(static_cast<png_byte>(png[24]), c.bitDepth) << c.colours << " colours";  // IHDR's bit depth
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_PALETTE);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0) << image.message;
    EXPECT_EQ(image.colormap_entries, static_cast<png_uint_32>(c.colours));
    // PNG_IMAGE_SIZE works from the format, so this must come before the buffer is sized.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * c.width + x) * 3;
        const Rgb pixel{rgb[at], rgb[at + 1], rgb[at + 2]};
        ASSERT_EQ(pixel, VgaPalette()[fb.Pixel(x, y)]) << c.colours << " colours, (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace platform
