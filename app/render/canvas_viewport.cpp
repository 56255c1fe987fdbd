/*
 * Takes the smaller of the two window-to-canvas ratios as the scale and splits the leftover pixels
 * evenly.
 */
#include "app/render/canvas_viewport.h"

#include <algorithm>

namespace okey {

CanvasViewport CanvasViewport::fit(int pixelWidth, int pixelHeight, float canvasWidth,
                                   float canvasHeight) {
    CanvasViewport v;
    v.canvasWidth = canvasWidth;
    v.canvasHeight = canvasHeight;
    // A zero or negative size counts as one pixel, so toCanvas never divides by zero here.
    float w = static_cast<float>(std::max(1, pixelWidth));
    float h = static_cast<float>(std::max(1, pixelHeight));
    v.scale = std::min(w / canvasWidth, h / canvasHeight);
    v.offset = {(w - canvasWidth * v.scale) / 2, (h - canvasHeight * v.scale) / 2};
    return v;
}

}  // namespace okey
