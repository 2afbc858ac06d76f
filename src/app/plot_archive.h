#pragma once
// The plots of a session kept as pictures or figures: every finished plot is written into one
// directory as quorvel-001.png, quorvel-002.png, ... (or .pdf, .svg). A file already there is
// never replaced: its number is passed over.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/framebuffer.h"

namespace app {

class PlotArchive {
 public:
  explicit PlotArchive(std::filesystem::path directory, std::string extension = "png")
      : directory_(std::move(directory)), extension_(std::move(extension)) {}

  // Writes the picture under the next free number. A failure is kept for the end of the
  // session and returned, one line, for the plot screen to say; empty when it was written.
  std::string Keep(const platform::Framebuffer& picture);
  // The same for a file's bytes, or for the reason they could not be made.
  std::string KeepBytes(std::string_view bytes);
  std::string NoteFailure(const std::string& reason);

  // One line for each plot that was not written, in order; empty while every plot was.
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  std::filesystem::path directory_;
  std::string extension_;
  int next_ = 1;
  int plots_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace app
