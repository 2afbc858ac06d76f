#pragma once
// The plot as a figure: drawn once onto the vector canvas with margins found from the measured
// words, a key in the corner the data leave most free, and the file's bytes made in the format
// asked for.

#include <optional>
#include <string>

#include "figure/figure_options.h"
#include "plot/plot_picture.h"

namespace figure {

// The file bytes of the figure of the picture. scales.chosen selects the limits in scales,
// as on the screen; the automatic scale otherwise. Nothing, with a one-line reason, when cairo
// cannot make the file.
std::optional<std::string> RenderFigure(const plot::PictureInput& input, const plot::PlotScales& scales,
                                        const FigureLook& look, Format format, std::string& error);

}  // namespace figure
