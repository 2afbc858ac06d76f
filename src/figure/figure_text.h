#pragma once
// The words of a figure, set with pango in DejaVu Sans (found through fontconfig): measured
// before they are placed, then drawn as text of the surface (selectable in a PDF), or kept as
// <text> elements for an SVG, whose cairo surface would turn them into outlines.

#include <cairo.h>
#include <pango/pango.h>

#include <map>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace figure {

struct Colour3 {
  double r = 0;
  double g = 0;
  double b = 0;
  bool operator==(const Colour3&) const = default;
};

// A text's logical box in points: its advance width, its line height, and the baseline's depth
// below the box's top.
struct TextBox {
  double width = 0;
  double height = 0;
  double baseline = 0;
};

// A rectangle in figure points, y downwards.
struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// Where a text goes: the top-left corner of its box as it reads, and whether it reads upwards
// (turned a quarter left about that corner's place).
struct TextPlacement {
  double left = 0;  // of the unturned box; for upward text the box's bottom-left corner on the page
  double top = 0;
  bool upwards = false;
};

// A page box for a text of that box at that placement.
Box PageBox(const TextBox& box, const TextPlacement& placement);

class TextSetter {
 public:
  // svgText: draw nothing on the surface, keep every text for SvgTextElements instead.
  TextSetter(cairo_t* cairo, bool svgText);
  ~TextSetter();
  TextSetter(const TextSetter&) = delete;
  TextSetter& operator=(const TextSetter&) = delete;

  // Measured once per text and size: a figure measures its words in every pass.
  TextBox Measure(std::string_view utf8, double sizePt);
  void Draw(std::string_view utf8, double sizePt, const TextPlacement& placement, const Colour3& colour);

  // The kept texts as SVG <text> elements, one a line.
  const std::string& SvgTextElements() const { return svg_; }

 private:
  void Prepare(std::string_view utf8, double sizePt);

  cairo_t* cairo_;
  bool svgText_;
  PangoLayout* layout_ = nullptr;
  PangoFontDescription* font_ = nullptr;
  std::map<std::pair<std::string, double>, TextBox> measured_;
  std::string svg_;
};

// The SVG document with the text elements put in before its end.
std::string WithSvgText(std::string svg, std::string_view elements);

}  // namespace figure
