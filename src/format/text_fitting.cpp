#include "format/text_fitting.h"

#include <algorithm>
#include <string>

namespace format {

namespace {
constexpr std::string_view kEllipsis = "...";
}  // namespace

std::string CutToWidth(std::string_view text, size_t width) { return std::string(text.substr(0, width)); }

std::string ShortenName(std::string_view name, size_t width) {
  if (name.size() <= width) return std::string(name);
  if (width <= kEllipsis.size()) return CutToWidth(name, width);
  return std::string(kEllipsis) + std::string(name.substr(name.size() - (width - kEllipsis.size())));
}

std::string FitQuoting(std::string_view text, std::string_view name, size_t width) {
  if (text.size() <= width) return std::string(text);
  const size_t at = name.empty() ? std::string_view::npos : text.find(name);
  if (at == std::string_view::npos || name.size() <= kShortestName) return CutToWidth(text, width);
  const size_t excess = text.size() - width;
  const size_t nameWidth = std::max(kShortestName, name.size() > excess ? name.size() - excess : 0);
  const std::string shortened =
      std::string(text.substr(0, at)) + ShortenName(name, nameWidth) + std::string(text.substr(at + name.size()));
  return CutToWidth(shortened, width);
}

std::string LineMessage(std::string_view name, int line, std::string_view reason) {
  return std::string(name) + " line " + std::to_string(line) + ": " + std::string(reason);
}

}  // namespace format
