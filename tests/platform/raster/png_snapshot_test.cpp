#include "platform/raster/png_snapshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) / ("quorvel_png_" + name)).string();
}

TEST(PngSnapshotTest, WritesAndReadsBackEveryColour) {
  Framebuffer fb(13, 7);
  for (int y = 0; y < 7; ++y) {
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
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
  EXPECT_LE(image.colormap_entries, 16u);
  png_image_free(&image);
  std::filesystem::remove(path);
}

TEST(PngSnapshotTest, RefusesPicturesWithOtherColoursAndMissingFiles) {
  const std::string path = TempPath("odd_colour.png");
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

  error.clear();
  EXPECT_FALSE(ReadPngSnapshot(TempPath("does_not_exist.png"), error));
  EXPECT_FALSE(error.empty());
  Framebuffer fb(2, 2);
  EXPECT_FALSE(WritePngSnapshot(fb, "/nonexistent-directory/x.png", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace platform
