#pragma once
// Puts the graphics settings back as they were when it was made, at the end of its scope: the
// drawing colour, line and fill style, viewport and text settings. Only settings that changed
// are set again, so a drawing piece that leaves the viewport alone keeps its current position
// (setting a viewport homes it).

#include "platform/raster/graphics.h"

namespace platform {

class GraphicsStateSaver {
 public:
  explicit GraphicsStateSaver(Graphics& graphics)
      : graphics_(graphics),
        colour_(graphics.GetColor()),
        line_(graphics.LineStyle()),
        fill_(graphics.FillStyle()),
        viewport_(graphics.Viewport()),
        text_(graphics.TextStyle()) {}
  GraphicsStateSaver(const GraphicsStateSaver&) = delete;
  GraphicsStateSaver& operator=(const GraphicsStateSaver&) = delete;

  ~GraphicsStateSaver() {
    if (graphics_.GetColor() != colour_) graphics_.SetColor(colour_);
    const LineSettings line = graphics_.LineStyle();
    if (line.style != line_.style || line.pattern != line_.pattern || line.thickness != line_.thickness) {
      graphics_.SetLineStyle(line_.style, line_.pattern, line_.thickness);
    }
    const FillSettings fill = graphics_.FillStyle();
    if (fill.pattern != fill_.pattern || fill.colour != fill_.colour) {
      graphics_.SetFillStyle(fill_.pattern, fill_.colour);
    }
    if (!(graphics_.Viewport() == viewport_)) {
      graphics_.SetViewport(viewport_.left, viewport_.top, viewport_.right, viewport_.bottom, viewport_.clip);
    }
    const TextSettings text = graphics_.TextStyle();
    if (text.horizontal != text_.horizontal || text.vertical != text_.vertical) {
      graphics_.SetTextJustify(text_.horizontal, text_.vertical);
    }
    if (text.font != text_.font || text.direction != text_.direction || text.size != text_.size) {
      graphics_.SetTextStyle(text_.font, text_.direction, text_.size);
    }
  }

 private:
  Graphics& graphics_;
  int colour_;
  LineSettings line_;
  FillSettings fill_;
  ViewportSettings viewport_;
  TextSettings text_;
};

}  // namespace platform
