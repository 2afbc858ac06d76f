#include "platform/raster/font.h"

#include "platform/raster/font_tables.h"

namespace platform {

const BitmapFont& GraphicsFont8x8() {
  static const BitmapFont font{8, 8, font_tables::kGraphicsRows};
  return font;
}

const BitmapFont& TextFont8x16() {
  static const BitmapFont font{8, 16, font_tables::kTextRows};
  return font;
}

}  // namespace platform
