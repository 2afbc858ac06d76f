#pragma once
// The plots of a session kept as pictures: every finished plot is written into one directory
// as quorvel-001.png, quorvel-002.png, ... A file already there is never replaced: its number
// is passed over.

#include <filesystem>
#include <string>

#include "platform/raster/framebuffer.h"

namespace app {

class PlotArchive {
 public:
  explicit PlotArchive(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // Writes the picture under the next free number. The first failure is kept for the end of
  // the session; the plot on the screen is not disturbed by it.
  void Keep(const platform::Framebuffer& picture);

  // Empty while every plot was written.
  const std::string& FirstFailure() const { return firstFailure_; }

 private:
  std::filesystem::path directory_;
  int next_ = 1;
  std::string firstFailure_;
};

}  // namespace app
