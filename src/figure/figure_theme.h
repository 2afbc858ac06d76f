#pragma once
// The colours and line weights of a figure, per part of the plot: the paper theme for print
// (white ground, black frame, ticks and words, series that stay apart in greyscale) or the
// screen's own colours on its ground.

#include <vector>

#include "figure/figure_options.h"
#include "figure/figure_text.h"
#include "plot/canvas.h"

namespace figure {

// What a part of the plot looks like on the page. Sizes in points at the default figure size
// (360 x 270 pt); the canvas scales them with the figure.
struct Ink {
  Colour3 colour;
  bool shown = true;   // false: the part is left out of the figure (the screen's border on paper)
  double width = 0.7;  // line width
};

Ink InkFor(Theme theme, const plot::Colour& colour);
// The ground the page is filled with first.
Colour3 GroundOf(Theme theme, int screenIndex);

// The dash lengths of a line style, for a line of the given width; empty: solid.
std::vector<double> DashesFor(plot::LineStyle style, double width);

// Text sizes in points at the default figure size.
double FontSizeOf(plot::FontRole font);

}  // namespace figure
