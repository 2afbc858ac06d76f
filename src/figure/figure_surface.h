#pragma once
// A cairo surface of one figure format whose file bytes are kept in memory until the drawing
// is done: PDF and SVG pages sized in points, PNG pictures in pixels. Every format is drawn
// in points; a PNG's points are mapped onto its pixels.

#include <cairo.h>

#include <optional>
#include <string>
#include <string_view>

#include "figure/figure_options.h"

namespace figure {

class FigureSurface {
 public:
  FigureSurface(Format format, const FigureSize& size, std::string_view title);
  ~FigureSurface();
  FigureSurface(const FigureSurface&) = delete;
  FigureSurface& operator=(const FigureSurface&) = delete;

  cairo_t* Cairo() const { return cairo_; }
  Format FileFormat() const { return format_; }
  // The drawing's size in points.
  double Width() const { return width_; }
  double Height() const { return height_; }

  // Ends the drawing and gives the file's bytes; nothing, with a one-line reason in error,
  // when cairo could not make them.
  std::optional<std::string> Finish(std::string& error);

 private:
  Format format_;
  double width_ = 0;
  double height_ = 0;
  std::string bytes_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
};

}  // namespace figure
