#pragma once
// Compares a framebuffer pixel for pixel with a picture in tests/data/golden/.
// QUORVEL_REGENERATE_GOLDEN=1 rewrites the picture instead; look at it before committing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/raster/framebuffer.h"
#include "platform/raster/png_snapshot.h"

namespace golden {

inline void ExpectMatchesGolden(const platform::Framebuffer& fb, const std::string& name) {
  const std::string golden = std::string(QUORVEL_TEST_DATA_DIR) + "/golden/" + name + ".png";
  std::string error;
  const char* regenerate = std::getenv("QUORVEL_REGENERATE_GOLDEN");
  if (regenerate != nullptr && std::string(regenerate) == "1") {
    ASSERT_TRUE(platform::WritePngSnapshot(fb, golden, error)) << error;
    std::cout << "regenerated " << golden << "\n";
    return;
  }
  const auto expected = platform::ReadPngSnapshot(golden, error);
  ASSERT_TRUE(expected) << golden << ": " << error << " (QUORVEL_REGENERATE_GOLDEN=1 writes it)";
  ASSERT_EQ(expected->Width(), fb.Width());
  ASSERT_EQ(expected->Height(), fb.Height());
  int differences = 0;
  std::string first;
  for (int y = 0; y < fb.Height(); ++y) {
    for (int x = 0; x < fb.Width(); ++x) {
      if (expected->Pixel(x, y) == fb.Pixel(x, y)) continue;
      if (differences++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(fb.Pixel(x, y)) +
                ", expected " + std::to_string(expected->Pixel(x, y));
      }
    }
  }
  if (differences > 0) {
    const std::string actual = (std::filesystem::path(::testing::TempDir()) / (name + "_actual.png")).string();
    platform::WritePngSnapshot(fb, actual, error);
    ADD_FAILURE() << name << ": " << differences << " pixels differ, first " << first << "; this run's picture is "
                  << actual;
  }
}

}  // namespace golden
