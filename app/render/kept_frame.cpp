/*
 * Draws the item list held in m_shown into a target that keeps its pixels from frame to frame, so
 * a caller can repaint single rectangles. prepareTarget settles the target, redraw clears one area
 * and walks the items in list order, and issue turns each item into SDL calls or into direct
 * writes to m_frame. Direct writes bypass SDL, so its queue is flushed before them to keep the
 * painting order. They also take their clip from m_currentClip, which is why setClip has to run
 * before issue.
 */
#include <SDL.h>

#include <cmath>

#include "app/render/render_pieces.h"
#include "app/render/scene_renderer.h"
#include "app/render/software_blend.h"

namespace okey {

using namespace render;

// True means drawing lands somewhere that keeps its pixels: m_frame if there is one, otherwise a
// target texture of exactly this size.
bool SceneRenderer::prepareTarget(int width, int height) {
    if (m_frame) return true;
    int tw = 0, th = 0;
    if (m_frameTexture && (SDL_QueryTexture(m_frameTexture, nullptr, nullptr, &tw, &th) != 0 ||
                           tw != width || th != height)) {
        SDL_DestroyTexture(m_frameTexture);
        m_frameTexture = nullptr;
    }
    if (!m_frameTexture) {
        // A new texture holds no earlier frame to build on, so everything has to be drawn. The
        // flag is set before creation and therefore also stands when no texture can be made.
        m_wholeFrame = true;
        if (SDL_RenderTargetSupported(m_renderer))
            m_frameTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_TARGET, width, height);
    }
    // Without a texture to keep it in, every frame is drawn whole.
    if (!m_frameTexture) return false;
    SDL_SetRenderTarget(m_renderer, m_frameTexture);
    return true;
}

// Skips the SDL call when the clip is unchanged. m_currentClip keeps the requested rectangle even
// where SDL is given none, because the direct writes cut to it themselves. With a 1920 x 1080
// output, a clip of {-2, -2, 1924, 1084} reaches 1922 and 1082 and so counts as whole.
void SceneRenderer::setClip(const SDL_Rect& clip) {
    if (m_clipSet && sameRect(clip, m_currentClip)) return;
    m_clipSet = true;
    m_currentClip = clip;
    // A clip costs the software renderer on every copy; the whole target needs none.
    const bool whole = clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= m_outputWidth &&
                       clip.y + clip.h >= m_outputHeight;
    SDL_RenderSetClipRect(m_renderer, whole ? nullptr : &clip);
}

void SceneRenderer::redraw(const SDL_Rect& area) {
    setClip(area);
    // Without blending, the black replaces the old pixels; translucent items would otherwise build
    // up over their own earlier drawing.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(m_renderer, &area);
    for (const Item& item : m_shown.items) {
        if (!overlaps(item.bounds, area)) continue;
        // Narrowing the item's own clip to the area keeps pixels outside it untouched, as they are
        // not cleared here.
        const SDL_Rect clip = intersection(item.clip, area);
        if (empty(clip)) continue;
        setClip(clip);
        issue(item, m_shown);
    }
}

void SceneRenderer::issue(const Item& item, const Frame& frame) {
    SDL_Texture* t = item.texture;
    if (t) {
        // The modulation belongs to the texture, which several items may share, so it is set again
        // for each one. Textured geometry carries white here, since its tint is already in the
        // vertices.
        SDL_SetTextureColorMod(t, item.color.r, item.color.g, item.color.b);
        SDL_SetTextureAlphaMod(t, item.color.a);
        SDL_BlendMode current = SDL_BLENDMODE_BLEND;
        if (SDL_GetTextureBlendMode(t, &current) != 0 || current != item.blend)
            SDL_SetTextureBlendMode(t, item.blend);
        // Setting it flushes SDL's queue of draws whenever the texture is in it (the 106 tiles
        // share one), so only a real change is passed on.
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        if (SDL_GetTextureScaleMode(t, &mode) != 0 || mode != item.scale)
            SDL_SetTextureScaleMode(t, item.scale);
    }
    const SDL_Color c = item.color;
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    // This must come before the switch: a banded texture is narrower than the picture it stands
    // for, and a plain copy would stretch it across the whole place.
    if (item.bandTile > 0 && (item.kind == Item::Kind::Copy || item.kind == Item::Kind::CopyEx)) {
        issueBanded(item, tinted);
        return;
    }
    switch (item.kind) {
        case Item::Kind::Copy:
            if (item.stretched && stretchOnFrame(item)) break;
            if (m_frame && item.cleanCut && tinted && item.blend == SDL_BLENDMODE_BLEND) {
                // What SDL has queued goes first; then the same blend, done here.
                void* pixels = nullptr;
                int pitch = 0;
                SDL_RenderFlush(m_renderer);
                if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
                    blendTinted(m_frame, m_currentClip, static_cast<const std::uint32_t*>(pixels),
                                pitch, static_cast<int>(item.dst.w), static_cast<int>(item.dst.h),
                                static_cast<int>(item.dst.x), static_cast<int>(item.dst.y),
                                {c.r, c.g, c.b, c.a});
                    SDL_UnlockTexture(t);
                    break;
                }
            }
            SDL_RenderCopyF(m_renderer, t, nullptr, &item.dst);
            break;
        case Item::Kind::CopyEx:
            // A null centre turns the picture about the middle of dst, which is how listTexture
            // places it.
            SDL_RenderCopyExF(m_renderer, t, nullptr, &item.dst, item.angle, nullptr, item.flip);
            break;
        case Item::Kind::Rect:
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(m_renderer, item.color.r, item.color.g, item.color.b,
                                   item.color.a);
            SDL_RenderFillRectF(m_renderer, &item.dst);
            break;
        case Item::Kind::Pie:
            // listPie makes these items only when m_frame is set, so pieOnFrame can use it
            // unchecked.
            pieOnFrame(item);
            break;
        case Item::Kind::Geometry:
            // An item's indices count from its own first vertex, so the vertex pointer is moved
            // along and the indices stay as they are.
            SDL_RenderGeometry(m_renderer, t, frame.vertices.data() + item.firstVertex,
                               static_cast<int>(item.vertexCount),
                               frame.indices.data() + item.firstIndex,
                               static_cast<int>(item.indexCount));
            break;
    }
}

// Rebuilds the full width from a left end, a repeated tile and a right end. With fullWidth 100,
// band 20 to 80 and a tile of 25, drawn at scale 1, the pieces land at 0, 20, 45, 70 and 80 with
// widths 20, 25, 25, 10 and 20. The right end is read from 45, just after the tile.
std::vector<SceneRenderer::BandPiece> SceneRenderer::bandPieces(const Item& item) {
    std::vector<BandPiece> pieces;
    const float k = item.dst.w / static_cast<float>(item.fullWidth);
    auto add = [&](int srcX, int srcW, int at) {
        if (srcW > 0) pieces.push_back({srcX, srcW, item.dst.x + at * k, srcW * k});
    };
    add(0, item.bandStart, 0);
    // The last tile is cut to what is left of the band. The loop ends because issue lets through
    // only a bandTile above 0.
    for (int x = item.bandStart; x < item.bandEnd; x += item.bandTile)
        add(item.bandStart, std::min(item.bandTile, item.bandEnd - x), x);
    add(item.bandStart + item.bandTile, item.fullWidth - item.bandEnd, item.bandEnd);
    return pieces;
}

void SceneRenderer::issueBanded(const Item& item, bool tinted) {
    int height = 0;
    if (SDL_QueryTexture(item.texture, nullptr, nullptr, nullptr, &height) != 0) return;
    const std::vector<BandPiece> pieces = bandPieces(item);
    if (m_frame && item.kind == Item::Kind::Copy && item.cleanCut && tinted &&
        item.blend == SDL_BLENDMODE_BLEND) {
        // As a whole tinted copy is blended (see issue), piece by piece.
        void* pixels = nullptr;
        int pitch = 0;
        SDL_RenderFlush(m_renderer);
        if (SDL_LockTexture(item.texture, nullptr, &pixels, &pitch) == 0) {
            const SDL_Color c = item.color;
            // A banded item is cleanCut only at its exact size, so the scale is 1 and srcW serves
            // as the drawn width too. The pitch remains the whole texture's although the pointer
            // starts srcX pixels in.
            for (const BandPiece& p : pieces)
                blendTinted(m_frame, m_currentClip,
                            static_cast<const std::uint32_t*>(pixels) + p.srcX, pitch, p.srcW,
                            static_cast<int>(item.dst.h), static_cast<int>(p.dstX),
                            static_cast<int>(item.dst.y), {c.r, c.g, c.b, c.a});
            SDL_UnlockTexture(item.texture);
            return;
        }
    }
    for (const BandPiece& p : pieces) {
        const SDL_Rect src{p.srcX, 0, p.srcW, height};
        const SDL_FRect dst{p.dstX, item.dst.y, p.dstW, item.dst.h};
        if (item.kind == Item::Kind::Copy) {
            SDL_RenderCopyF(m_renderer, item.texture, &src, &dst);
        } else {
            // Each piece turns about the centre of the whole.
            const SDL_FPoint centre{item.dst.x + item.dst.w / 2 - p.dstX, item.dst.h / 2};
            // The centre is relative to the piece: for a whole 100 wide at x 10, the piece at 90
            // turns about -30, left of itself. listTexture flips only vertically, so the pieces
            // keep their order from left to right.
            SDL_RenderCopyExF(m_renderer, item.texture, &src, &dst, item.angle, &centre, item.flip);
        }
    }
}

// False means nothing was drawn, because the texture could not be queried or locked.
bool SceneRenderer::stretchOnFrame(const Item& item) {
    int width = 0, height = 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_QueryTexture(item.texture, nullptr, nullptr, &width, &height) != 0) return false;
    // What SDL has queued goes first.
    SDL_RenderFlush(m_renderer);
    if (SDL_LockTexture(item.texture, nullptr, &pixels, &pitch) != 0) return false;
    const int left = static_cast<int>(std::floor(item.dst.x + 0.5f));
    const int top = static_cast<int>(std::floor(item.dst.y + 0.5f));
    // Both edges are rounded, not the size, so pictures sharing an edge meet without a gap. From x
    // 10.4 with width 20.3, the edges are 10 and 31, giving 21 pixels.
    const SDL_Rect into{left, top,
                        static_cast<int>(std::floor(item.dst.x + item.dst.w + 0.5f)) - left,
                        static_cast<int>(std::floor(item.dst.y + item.dst.h + 0.5f)) - top};
    const SDL_Color c = item.color;
    stretchTinted(m_frame, m_currentClip, static_cast<const std::uint32_t*>(pixels), pitch, width,
                  height, into, {c.r, c.g, c.b, c.a}, item.blend == SDL_BLENDMODE_BLEND);
    SDL_UnlockTexture(item.texture);
    return true;
}

void SceneRenderer::pieOnFrame(const Item& item) {
    void* pixels = nullptr;
    int pitch = 0;
    // What SDL has queued goes first.
    SDL_RenderFlush(m_renderer);
    if (SDL_LockTexture(item.texture, nullptr, &pixels, &pitch) != 0) return;
    // Placed as a copy at the texture's own size lands.
    const int left = static_cast<int>(item.dst.x), top = static_cast<int>(item.dst.y);
    const int width = static_cast<int>(item.dst.w), height = static_cast<int>(item.dst.h);
    const SDL_Rect frame{0, 0, m_frame->w, m_frame->h};
    // Cutting to the frame as well keeps the writes inside the surface; an empty result has no
    // rows and the loop does not run.
    const SDL_Rect area =
        intersection(intersection({left, top, width, height}, m_currentClip), frame);
    // sweptBetween works from this same unrounded centre, so the wedge it reports matches the
    // pixels tested here.
    const float cx = item.dst.x + item.dst.w / 2, cy = item.dst.y + item.dst.h / 2;
    const SDL_Color c = item.color;
    const BlendTint tint{c.r, c.g, c.b, c.a};
    const auto* src = static_cast<const std::uint32_t*>(pixels);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        int run = -1;
        // Goes one step past the right edge, where `in` is false, so a run reaching the edge is
        // still closed and drawn.
        for (int x = area.x; x <= area.x + area.w; ++x) {
            const bool in = x < area.x + area.w &&
                            alongSweep(item.pie.start, item.pie.direction, item.pie.unitsPerPixel,
                                       static_cast<float>(x) + 0.5f - cx, dy) < item.pie.sweep;
            if (in && run < 0) run = x;
            if (!in && run >= 0) {
                // The whole picture is passed with a clip one row high: pixels 12 to 19 inside
                // give {12, y, 8, 1}. A row can hold several runs, as when the missing wedge lies
                // in its middle.
                blendTinted(m_frame, {run, y, x - run, 1}, src, pitch, width, height, left, top,
                            tint);
                run = -1;
            }
        }
    }
    SDL_UnlockTexture(item.texture);
}

}  // namespace okey
