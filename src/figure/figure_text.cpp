/*
 * Measures and sets the words of a figure with a single pango layout, which Prepare reloads with
 * text and size before each use. Measure remembers its results; Draw either paints through cairo
 * or, for SVG, appends a text element to svg_. WithSvgText then puts those elements into the
 * document cairo has finished, so it has to run after the last Draw.
 */
#include "figure/figure_text.h"

#include <pango/pangocairo.h>

#include <cstdio>
#include <numbers>

#include "format/number_format.h"

namespace figure {

namespace {

// WithSvgText names the same family in its markup; change both together, or an SVG shows its words
// in another font than the one they were measured in.
constexpr const char* kFontFamily = "DejaVu Sans";

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Drops control characters, tabs and newlines included. The cast keeps the bytes of UTF-8
        // sequences, which are negative where char is signed and would otherwise be dropped.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

// Two decimals at most, with a point whatever the locale.
std::string Number(double value) {
  // The trimming below relies on a decimal point being there: "12.50" becomes "12.5" and "3.00"
  // becomes "3", but a bare "100" would shrink to "1".
  std::string s = format::FormatFixed(value, 0, 2);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string HexColour(const Colour3& c) {
  // Clamps to 0..1 and rounds: 0.5 gives 128, written as 80.
  const auto byte = [](double v) { return static_cast<unsigned>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

}  // namespace

Box PageBox(const TextBox& box, const TextPlacement& p) {
  if (!p.upwards) return {p.left, p.top, p.left + box.width, p.top + box.height};
  // Upward text runs from its corner towards the top of the page, so width and height change
  // places. A 40 x 12 box at (10, 100) covers 10 to 22 across and 60 to 100 down.
  return {p.left, p.top - box.width, p.left + box.height, p.top};
}

TextSetter::TextSetter(cairo_t* cairo, bool svgText)
    : cairo_(cairo), svgText_(svgText), layout_(pango_cairo_create_layout(cairo)),
      font_(pango_font_description_from_string(kFontFamily)) {
  // Metrics unhinted, so that a PDF, an SVG and a PNG of one size place every word alike.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
  cairo_font_options_destroy(options);
  // A layout keeps what it worked out from its context, so it must be told that the font options
  // changed.
  pango_layout_context_changed(layout_);
  // No kerning and no ligatures: a reader of the PDF (pdftotext, a viewer's search) then finds
  // "Temperature" as one word instead of "T emperature".
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
  pango_layout_set_attributes(layout_, attributes);
  // The list owns the inserted attribute and the layout holds its own reference to the list, so
  // only ours is given up.
  pango_attr_list_unref(attributes);
}

TextSetter::~TextSetter() {
  pango_font_description_free(font_);
  g_object_unref(layout_);
}

void TextSetter::Prepare(std::string_view utf8, double sizePt) {
  // An absolute size is taken in the context's own units, here points, and not scaled by a font
  // resolution. Pango counts in 1/1024 of a unit, so 9 points are passed as 9216.
  pango_font_description_set_absolute_size(font_, sizePt * PANGO_SCALE);
  pango_layout_set_font_description(layout_, font_);
  // The length is passed because the view need not end in a zero byte.
  pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
}

TextBox TextSetter::Measure(std::string_view utf8, double sizePt) {
  // Text and size are enough for a key, since font family, options and attributes stay as the
  // constructor set them.
  auto key = std::make_pair(std::string(utf8), sizePt);
  if (const auto known = measured_.find(key); known != measured_.end()) return known->second;
  Prepare(utf8, sizePt);
  PangoRectangle logical;
  // The logical box is asked for, not the ink, so that the height follows the font's line and not
  // the letters in the word.
  pango_layout_get_extents(layout_, nullptr, &logical);
  const TextBox box{static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE,
                    static_cast<double>(pango_layout_get_baseline(layout_)) / PANGO_SCALE};
  measured_.emplace(std::move(key), box);
  return box;
}

void TextSetter::Draw(std::string_view utf8, double sizePt, const TextPlacement& p, const Colour3& colour) {
  if (svgText_) {
    const TextBox box = Measure(utf8, sizePt);
    // The baseline's start: below the box's top by the baseline depth, turned with the text.
    const double x = p.upwards ? p.left + box.baseline : p.left;
    // SVG places text by its baseline, pango by its top left corner. With a baseline 8 deep, text
    // at (10, 20) gets y = 28; upward text gets x = 18 and keeps y = 20, the point it is then
    // rotated about.
    const double y = p.upwards ? p.top : p.top + box.baseline;
    svg_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-size=\"" + Number(sizePt) + "\"";
    if (p.upwards) svg_ += " transform=\"rotate(-90 " + Number(x) + " " + Number(y) + ")\"";
    // Black is SVG's own default fill, so it is left out.
    if (colour != Colour3{}) svg_ += " fill=\"" + HexColour(colour) + "\"";
    svg_ += ">" + XmlEscaped(utf8) + "</text>\n";
    return;
  }
  Prepare(utf8, sizePt);
  cairo_save(cairo_);
  cairo_set_source_rgb(cairo_, colour.r, colour.g, colour.b);
  // Moving comes before turning, so that the text turns about its own corner and not about the
  // page's origin. With y downwards, a negative angle makes it read upwards.
  cairo_translate(cairo_, p.left, p.top);
  if (p.upwards) cairo_rotate(cairo_, -std::numbers::pi / 2);
  // Brings the layout in line with the transform just set; the restore below then undoes transform
  // and colour for the caller.
  pango_cairo_update_layout(cairo_, layout_);
  pango_cairo_show_layout(cairo_, layout_);
  cairo_restore(cairo_);
}

std::string WithSvgText(std::string svg, std::string_view elements) {
  // The last closing tag is the document's own. Going in just before it, the words are painted
  // over everything cairo drew.
  const std::size_t end = svg.rfind("</svg>");
  if (end == std::string::npos || elements.empty()) return svg;
  // The elements inherit the font from this group, and xml:space keeps runs of spaces as wide as
  // they were measured. The elements go in as they are, so their text must already be escaped, as
  // Draw does.
  const std::string group = "<g font-family=\"DejaVu Sans\" xml:space=\"preserve\">\n" + std::string(elements) + "</g>\n";
  svg.insert(end, group);
  return svg;
}

}  // namespace figure
