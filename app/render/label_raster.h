#pragma once

#include "app/text/font_library.h"
#include "app/text/text_layout.h"

struct SDL_Surface;

namespace okey {

// A laid-out block of text drawn into a new transparent surface at `pixelsPerUnit`: lines are
// broken in canvas units (as measured), glyphs drawn at the pixel size so they stay sharp.
// Null for an empty block.
SDL_Surface* rasterizeTextBlock(const TextBlock& block, LineAlign align, float pixelsPerUnit,
                                FontLibrary& fonts);

}  // namespace okey
