#include "app/plot_archive.h"

#include <optional>

#include "format/number_format.h"
#include "platform/files/file_system.h"
#include "platform/raster/png_snapshot.h"

namespace app {

namespace {

constexpr int kLastNumber = 99999;

// quorvel-001.png for n = 1.
std::string PictureName(int n, const std::string& extension) {
  return "quorvel-" + format::FormatZeroPadded(n, 3) + "." + extension;
}

}  // namespace

std::string PlotArchive::Keep(const platform::Framebuffer& picture) {
  std::string error;
  const std::optional<std::string> png = platform::EncodePng(picture, 1, error);
  return png ? KeepBytes(*png) : NoteFailure(error);
}

std::string PlotArchive::KeepBytes(std::string_view bytes) {
  std::string error;
  for (; next_ <= kLastNumber; ++next_) {
    const std::filesystem::path path = directory_ / PictureName(next_, extension_);
    const platform::CreateResult result = platform::CreateNewFile(path, bytes, error);
    if (result == platform::CreateResult::kCreated) {
      ++next_;
      ++plots_;
      return {};
    }
    if (result == platform::CreateResult::kFailed) break;
  }
  if (next_ > kLastNumber) error = "no free picture name left in " + directory_.string();
  return NoteFailure(error);
}

std::string PlotArchive::NoteFailure(const std::string& reason) {
  ++plots_;
  failures_.push_back("plot " + std::to_string(plots_) + " not written: " + reason);
  return failures_.back();
}

}  // namespace app
