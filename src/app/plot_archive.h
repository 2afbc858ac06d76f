#pragma once
// The plots of a session kept as pictures or figures: every finished plot is written into one
// directory as quorvel-001.png, quorvel-002.png, ... (or .pdf, .svg). A file already there is
// never replaced: its number is passed over.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/raster/framebuffer.h"

namespace app {

class PlotArchive {
 public:
  explicit PlotArchive(std::filesystem::path directory, std::string extension = "png")
      : directory_(std::move(directory)), extension_(std::move(extension)) {}

  // Writes the picture under the next free number. The first failure is kept for the end of
  // the session; the plot on the screen is not disturbed by it.
  void Keep(const platform::Framebuffer& picture);
  // The same for a file's bytes, or for the reason they could not be made.
  void KeepBytes(std::string_view bytes);
  void NoteFailure(const std::string& reason);

  // Empty while every plot was written.
  const std::string& FirstFailure() const { return firstFailure_; }

 private:
  std::filesystem::path directory_;
  std::string extension_;
  int next_ = 1;
  std::string firstFailure_;
};

}  // namespace app
