#pragma once
// What the picture protocols share: rectangles, the output pixels a change of the screen
// reaches, the text layer's changes between frames, and the picture without its text.

#include <algorithm>
#include <vector>

#include "platform/display/picture_protocol.h"

namespace platform {

PixelRect Unite(const PixelRect& a, const PixelRect& b);
PixelRect Intersection(const PixelRect& a, const PixelRect& b);

// The output pixels of `layout` that read any screen pixel of `changed`.
PixelRect OutputTile(const PixelRect& changed, int sourceWidth, int sourceHeight, const PictureLayout& layout);

// The areas (output pixels) of the text shown in the picture that differs between the two
// placements, one a run (text shown outside the picture has no area).
std::vector<PixelRect> TextDamage(const std::vector<PlacedText>& before, const std::vector<PlacedText>& after);

int64_t Area(const PixelRect& rect);

// The rectangles with those that overlap joined, and two joined also where one rectangle
// round both costs no more than the two apart: its area against theirs and `overhead`, the
// cost of sending one more (in pixels of area).
std::vector<PixelRect> Merged(std::vector<PixelRect> rects, int64_t overhead);

// The rectangle grown to whole cells of cellWidth x cellHeight, within [0, width) x [0, height).
PixelRect WholeCells(const PixelRect& rect, int cellWidth, int cellHeight, int width, int height);

// The screen with its text taken out (the frame's pixels when it has none).
Framebuffer WithoutText(const PictureFrame& frame);

// The first cell or pixel of a box of `size` whose part `align` lies on `anchor`.
int Justified(int anchor, int size, TextAlign align);

// Shrunk, the anchors come closer but the words keep their size: a title turned up the side
// may come to lie over the tick labels beside it and hide a label's minus sign. How far (in
// output pixels) the title `title` must move sideways to cover none of the other runs in the
// picture: left of them all, or right of them where the picture has no room on the left; 0
// when it covers none, or when it cannot be cleared inside `width`.
int TitleClearance(const PlacedText& title, const std::vector<PlacedText>& placed, int width);

// The layout shows the screen smaller than it is, or not at a whole multiple of it.
bool Shrunk(const PictureLayout& layout, int sourceWidth, int sourceHeight);

// The cursor saved, the image written from 0-based cell (column, row), the cursor restored.
std::string AtCell(int column, int row, const std::string& image);

std::unique_ptr<PictureProtocol> MakeKittyProtocol(KittyPatches patches);
std::unique_ptr<PictureProtocol> MakeSixelProtocol();
std::unique_ptr<PictureProtocol> MakeBlocksProtocol(BlockGlyphs glyphs);

}  // namespace platform
