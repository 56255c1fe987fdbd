#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "app/render/render_pieces.h"
#include "app/render/scene_renderer.h"
#include "platform/scene/image.h"

namespace okey {

using namespace render;

namespace {

// Whether the picture hides what is behind it, and whether it is one colour throughout.
void examine(SDL_Surface* s, CachedTexture& look) {
    if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s) || s->w == 0 || s->h == 0) return;
    const Uint32 alpha = s->format->Amask;
    const Uint32 first = *static_cast<const Uint32*>(s->pixels);
    look.opaque = look.uniform = true;
    for (int y = 0; y < s->h && (look.opaque || look.uniform); ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & alpha) != alpha) look.opaque = false;
            if (row[x] != first) look.uniform = false;
        }
    }
    Uint8 r, g, b, a;
    SDL_GetRGBA(first, s->format, &r, &g, &b, &a);
    look.uniformColor = Color::rgb255(r, g, b, a);
}

// Of a picture whose longest run of alike columns is long enough to be worth it, keeps only
// kBandTile columns of the run (the rest are drawn by repeating them): a wide panel whose
// gradient runs down holds little more than its two rounded ends. Returns the smaller picture
// and fills in the band, or null to keep the picture as it is.
SDL_Surface* withoutBand(SDL_Surface* s, CachedTexture& look) {
    constexpr int kBandTile = 32;
    constexpr long long kWorthBytes = 64 << 10;
    if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s) || s->w < 3 * kBandTile) return nullptr;
    auto row = [&](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    };
    // alike[x]: column x is column x - 1 throughout.
    std::vector<char> alike(static_cast<size_t>(s->w), 1);
    alike[0] = 0;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* r = row(y);
        for (int x = 1; x < s->w; ++x)
            if (r[x] != r[x - 1]) alike[static_cast<size_t>(x)] = 0;
    }
    int bestStart = 0, bestEnd = 0;
    for (int x = 1, start = 0; x <= s->w; ++x) {
        if (x < s->w && alike[static_cast<size_t>(x)]) continue;
        if (x - start > bestEnd - bestStart) bestStart = start, bestEnd = x;
        start = x;
    }
    const int dropped = bestEnd - bestStart - kBandTile;
    if (dropped <= 0 || static_cast<long long>(dropped) * s->h * 4 < kWorthBytes) return nullptr;
    SDL_Surface* small =
        SDL_CreateRGBSurfaceWithFormat(0, s->w - dropped, s->h, 32, s->format->format);
    if (!small) return nullptr;
    const int keep = bestStart + kBandTile;
    for (int y = 0; y < s->h; ++y) {
        Uint32* out =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(small->pixels) + y * small->pitch);
        std::copy_n(row(y), keep, out);
        std::copy(row(y) + bestEnd, row(y) + s->w, out + keep);
    }
    look.bandStart = bestStart;
    look.bandEnd = bestEnd;
    look.bandTile = kBandTile;
    return small;
}

}  // namespace

CachedTexture SceneRenderer::makeTexture(SDL_Surface* s, bool banded) {
    CachedTexture made;
    if (!s) return made;
    examine(s, made);
    made.width = s->w;
    made.height = s->h;
    made.serial = ++m_lastSerial;
    if (banded && !made.uniform)
        if (SDL_Surface* small = withoutBand(s, made)) {
            SDL_FreeSurface(s);
            s = small;
        }
    if (made.uniform) {
        // One colour throughout is drawn as a fill: a single pixel says which.
        SDL_FreeSurface(s);
        s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return {};
        SDL_FillRect(
            s, nullptr,
            SDL_MapRGBA(s->format, channel(made.uniformColor.r), channel(made.uniformColor.g),
                        channel(made.uniformColor.b), channel(made.uniformColor.a)));
    }
    if (m_frame) {
        // Pixels the frame can read back for its own blend: streaming, in the frame's format,
        // converted straight into the texture (a palette first needs a picture of its own).
        SDL_Surface* direct = SDL_ISPIXELFORMAT_INDEXED(s->format->format)
                                  ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)
                                  : s;
        if (direct) {
            made.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, direct->w, direct->h);
            void* pixels = nullptr;
            int pitch = 0;
            if (made.texture && SDL_LockTexture(made.texture, nullptr, &pixels, &pitch) == 0) {
                const bool copied =
                    SDL_ConvertPixels(direct->w, direct->h, direct->format->format, direct->pixels,
                                      direct->pitch, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
                SDL_UnlockTexture(made.texture);
                if (!copied) {
                    SDL_DestroyTexture(made.texture);
                    made.texture = nullptr;
                }
            }
            if (direct != s) SDL_FreeSurface(direct);
        }
    } else {
        made.texture = SDL_CreateTextureFromSurface(m_renderer, s);
    }
    SDL_FreeSurface(s);
    if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    return made;
}

CachedTexture SceneRenderer::imageTexture(const Image& image, const Affine2& world, Vec2 size) {
    if (const auto& picture = image.picture()) {
        char key[48];
        std::snprintf(key, sizeof key, "picture:%p", static_cast<const void*>(picture.get()));
        // An address can come back for a later picture; the weak owner tells them apart.
        auto& owner = m_pictureOwners[key];
        if (auto t = m_textures.find(key); t && owner.lock() == picture) return *t;
        owner = picture;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, picture->width, picture->height, 32,
                                                        SDL_PIXELFORMAT_RGBA32);
        if (!s) return {};
        if (picture->rgba.size() >= size_t(picture->width) * picture->height * 4)
            for (int y = 0; y < picture->height; ++y)
                std::copy_n(picture->rgba.data() + size_t(y) * picture->width * 4,
                            picture->width * 4, static_cast<Uint8*>(s->pixels) + y * s->pitch);
        CachedTexture t = makeTexture(s);
        m_textures.put(key, t);
        return t;
    }
    const std::string& sprite = image.sprite();
    if (sprite.empty()) {
        CachedTexture white = m_white;
        white.uniform = true;
        white.uniformColor = {1, 1, 1, 1};
        return white;
    }
    const ArtSource& source = m_art.source(sprite);
    if (!source.bytes) return {};
    const std::uintptr_t owner =
        reinterpret_cast<std::uintptr_t>(m_owner) * 2 + static_cast<unsigned>(m_part);
    int pw = 0, ph = 0;
    std::string key = "png:" + sprite;
    if (source.svg) {
        // Vector art is made at the size it is drawn, so it is copied pixel for pixel. While its
        // size changes from frame to frame (a pulse, a panel growing in) it is made at sizes
        // rounded up to steps of about 4 % and stretched, rather than made anew every frame.
        // Soft art may be made below that and stretched (the image's resolution).
        const float share = image.resolution();
        Affine2 p = toPixels(world);
        pw =
            std::clamp(static_cast<int>(std::lround(size.x * length({p.a, p.b}) * share)), 1, 4096);
        ph =
            std::clamp(static_cast<int>(std::lround(size.y * length({p.c, p.d}) * share)), 1, 4096);
        m_artWidth = pw;
        m_artHeight = ph;
        if (auto it = m_shownIndex.find(owner); it != m_shownIndex.end()) {
            const Item& before = m_shown.items[it->second];
            if (before.artWidth != 0 && (before.artWidth != pw || before.artHeight != ph)) {
                const float k = quantizedScale(pixelsPerUnit(world)) * share;
                pw = std::clamp(static_cast<int>(std::ceil(size.x * k)), 1, 4096);
                ph = std::clamp(static_cast<int>(std::ceil(size.y * k)), 1, 4096);
            }
        }
        key = "svg:" + sprite + ":" + std::to_string(pw) + "x" + std::to_string(ph);
    }
    // Art drawn whole may keep only a tile of a run of alike columns; a fill samples the whole.
    if (image.fillMethod() == FillMethod::None) key.insert(0, kBandedArt);
    if (auto t = m_textures.find(key)) return *t;
    m_artWanted.push_back({key, source, pw, ph, std::to_string(owner), sprite});
    // Meanwhile the picture made for another size stands in, stretched.
    if (auto latest = m_latestOfSprite.find(sprite); latest != m_latestOfSprite.end())
        if (auto t = m_textures.find(latest->second)) return *t;
    return {};
}

void SceneRenderer::askForArt() {
    if (m_artWanted.empty()) return;
    // A screen that came asks for its art in its first frame: what the last one showed beyond
    // the spare allowance goes before the new pictures are made beside it.
    trimTextures(kKeepTexturesSeconds);
    for (ArtWanted& w : m_artWanted) {
        // A node's newer size takes the place of its older one still waiting; other nodes
        // showing the same art at other sizes keep theirs.
        std::string superseded;
        m_rasterizer.request(w.key, std::move(w.source), w.width, w.height, w.owner, &superseded);
        if (!superseded.empty()) m_spriteOfRequest.erase(superseded);
        m_spriteOfRequest.emplace(std::move(w.key), std::move(w.sprite));
    }
    m_artWanted.clear();
}

bool SceneRenderer::takeFinishedArt() {
    std::vector<ArtRasterizer::Result> done = m_rasterizer.collect();
    for (ArtRasterizer::Result& r : done) {
        CachedTexture made = makeTexture(r.surface, r.key.starts_with(kBandedArt));
        m_textures.put(r.key, made);
        if (auto it = m_spriteOfRequest.find(r.key); it != m_spriteOfRequest.end()) {
            if (made.texture) m_latestOfSprite[it->second] = r.key;
            m_spriteOfRequest.erase(it);
        }
    }
    // New pictures may push out those of the screen that went.
    if (!done.empty()) trimTextures(kKeepTexturesSeconds);
    // The workers' big scratch buffers were freed into their own malloc arenas, which glibc keeps
    // from the system; once a burst of art is done they are handed back.
    if (!done.empty() && m_rasterizer.pending() == 0) malloc_trim(0);
    return !done.empty();
}

bool SceneRenderer::finishArt(double timeoutSeconds) {
    // The workers make only so much before it is collected: textures are made on the way.
    const double end = steadySeconds() + timeoutSeconds;
    while (true) {
        const bool all = m_rasterizer.waitAll(std::max(0.0, end - steadySeconds()));
        takeFinishedArt();
        if (all || steadySeconds() >= end) return all;
    }
}

void SceneRenderer::trimTextures(double keepSeconds) {
    const double at = steadySeconds();
    std::unordered_set<std::uint64_t> shown;
    for (const Item& item : m_shown.items)
        if (item.serial) shown.insert(item.serial);
    bool freed = false;
    m_textures.sweep(
        at, keepSeconds, kSpareTextureBytes,
        [&](std::uint64_t serial) { return shown.contains(serial); },
        [&](const std::string& key) {
            freed = true;
            m_pictureOwners.erase(key);
            for (auto it = m_latestOfSprite.begin(); it != m_latestOfSprite.end();)
                it = it->second == key ? m_latestOfSprite.erase(it) : std::next(it);
        });
    if (freed) malloc_trim(0);
}

}  // namespace okey
