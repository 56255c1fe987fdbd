#pragma once

#include "platform/scene/math.h"

namespace okey {

// Where the 1920 x 1080 canvas sits in the window's pixels: scaled to fit, centred, with bars
// on the sides that do not match the aspect. Canvas units have y up and the origin at the
// centre; pixels have y down and the origin at the top left.
struct CanvasViewport {
    float scale = 1;
    Vec2 offset;  // pixel position of the canvas's top-left corner
    float canvasWidth = 1920;
    float canvasHeight = 1080;

    static CanvasViewport fit(int pixelWidth, int pixelHeight, float canvasWidth = 1920,
                              float canvasHeight = 1080);

    Vec2 toPixels(Vec2 canvas) const {
        return {offset.x + (canvas.x + canvasWidth / 2) * scale,
                offset.y + (canvasHeight / 2 - canvas.y) * scale};
    }
    Vec2 toCanvas(Vec2 pixels) const {
        return {(pixels.x - offset.x) / scale - canvasWidth / 2,
                canvasHeight / 2 - (pixels.y - offset.y) / scale};
    }
};

}  // namespace okey
