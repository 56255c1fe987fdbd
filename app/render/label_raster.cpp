/*
 * Sizes one surface for the whole block, then renders each piece separately and copies it into
 * place. Layout positions stay in canvas units until they are multiplied by the scale and rounded.
 * The caller owns the returned surface and must free it.
 */
#include "app/render/label_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace okey {

namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

}  // namespace

SDL_Surface* rasterizeTextBlock(const TextBlock& block, LineAlign align, float k,
                                FontLibrary& fonts) {
    // Rounded up so a fractional last pixel still has room: 100.2 units at scale 1.5 need 151
    // pixels.
    int w = static_cast<int>(std::ceil(block.width * k));
    int h = static_cast<int>(std::ceil(block.height * k));
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    for (const PlacedLine& line : block.lines) {
        float left = lineOffset(line, block.width, align);
        for (const PlacedPiece& p : line.pieces) {
            if (p.text.find_first_not_of(' ') == std::string::npos) continue;
            TTF_Font* font = fonts.font(p.size * k, p.bold);
            SDL_Color c{channel(p.color.r), channel(p.color.g), channel(p.color.b),
                        channel(p.color.a)};
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, p.text.c_str(), c);
            if (!glyphs) continue;
            // Pieces do not overlap, so copying keeps the glyphs' own alpha at their edges.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            // The baseline is rounded before each font's own ascent is taken off, so mixed sizes
            // share one pixel row: a baseline at 45 puts ascents of 30 and 18 at tops 15 and 27.
            SDL_Rect at{
                static_cast<int>(std::lround((left + p.x) * k)),
                static_cast<int>(std::lround((line.top + line.ascent) * k)) - TTF_FontAscent(font),
                glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, out, &at);
            SDL_FreeSurface(glyphs);
        }
    }
    return out;
}

}  // namespace okey
