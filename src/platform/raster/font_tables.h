#pragma once
// The tables the font generator writes into the build tree (font_tables.cpp there).

#include <cstdint>

namespace platform::font_tables {

extern const uint8_t kGraphicsRows[256 * 8];
extern const uint8_t kTextRows[256 * 16];

}  // namespace platform::font_tables
