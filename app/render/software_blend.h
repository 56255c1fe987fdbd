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

// Draws a straight-alpha ARGB8888 picture of `width` x `height` stretched over the whole pixels
// of `into`, filtered bilinearly, inside `clip`: blended with the tint, or with `blend` false
// copied (an opaque picture; the tint's colour still scales it). Each target pixel depends only
// on its place in `into`, never on the clip, so a frame redrawn in parts is the frame drawn whole
// (SDL's own stretch starts its steps at the clip's edge). Art made below its drawn size (the
// felt, the lobby's lights) goes through here.
void stretchTinted(SDL_Surface* target, const SDL_Rect& clip, const std::uint32_t* pixels,
                   int pitchBytes, int width, int height, const SDL_Rect& into, BlendTint tint,
                   bool blend);

}  // namespace okey
