#pragma once

#include <cstdint>

struct SDL_Rect;
struct SDL_Surface;

namespace okey {

// A tint of colour and alpha, 255 each for none.
struct BlendTint {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Blends `width` x `height` pixels of a straight-alpha ARGB8888 picture onto an ARGB8888 surface
// at (x, y), one source pixel per target pixel, inside `clip`: what SDL's software renderer does
// for a tinted copy, to the same pixel values, several times faster (its own code for a tinted
// blend takes each channel apart pixel by pixel). The software frame's large faded pictures
// (the lobby's drifting lights) go through here.
void blendTinted(SDL_Surface* target, const SDL_Rect& clip, const std::uint32_t* pixels,
                 int pitchBytes, int width, int height, int x, int y, BlendTint tint);

}  // namespace okey
