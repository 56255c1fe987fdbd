#pragma once

#include <SDL_blendmode.h>
#include <SDL_rect.h>
#include <SDL_render.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/render/art_files.h"
#include "app/render/art_rasterizer.h"
#include "app/render/canvas_viewport.h"
#include "app/render/texture_cache.h"
#include "app/text/font_library.h"
#include "platform/scene/transform.h"

namespace okey {

class Image;
struct PixelImage;
class Label;
class Node;
class Scene;

// Draws the scene tree with an SDL renderer, in tree order (later siblings on top): images
// tinted and filled, labels as rich text, alpha from canvas groups, clipping by masks and
// scroll views. Rasterised art and text are cached by content and pixel size.
//
// The last frame is kept: each draw lists what the tree draws now (every copy and fill with its
// texture, place, turn, tint and clip), compares it with the list of the frame on the screen,
// and redraws only the pixels where the two differ: the old and new rectangles of every item
// that changed, came, went or changed its order. A frame in which nothing visible changed draws
// nothing at all.
class SceneRenderer {
  public:
    // `artReady` is called from a worker thread whenever art asked for by a frame is done.
    // With `frame`, the picture in memory a software renderer draws into, frames are drawn
    // straight into it (its pixels stay) and tinted copies are blended there directly; without
    // (a window, whose back buffer is lost at every present) into a texture of the renderer's
    // that is copied to the target.
    SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts, std::filesystem::path assetDir,
                  std::function<void()> artReady = {}, SDL_Surface* frame = nullptr);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Brings the target up to date with the scene; does not present. Returns the number of
    // pixels redrawn (0 when nothing visible changed).
    long long draw(const Scene& scene);
    // The next draw redraws everything (the target's pixels were lost or replaced).
    void invalidate() { m_wholeFrame = true; }
    // Draws the whole frame at once, as the first frame does.
    long long drawAll(const Scene& scene) {
        invalidate();
        return draw(scene);
    }
    const CanvasViewport& viewport() const { return m_viewport; }
    // Art is rasterised off the UI thread: until a picture is done its image shows at the size
    // last made, or not at all. True when finished pictures arrived (the frame should be redrawn).
    bool takeFinishedArt();
    int pendingArt() const { return m_rasterizer.pending(); }
    // Blocks until all art asked for is done, for a picture that must be complete (screenshots).
    bool finishArt(double timeoutSeconds);
    int cachedTextures() const { return m_textures.size(); }
    long long cachedTextureBytes() const { return m_textures.bytes(); }
    // Frees the pictures that the frame on the screen does not show and that no frame listed
    // for `keepSeconds`, so a screen's art goes a few seconds after the screen (by time: a quiet
    // screen draws few frames).
    void trimTextures(double keepSeconds = kKeepTexturesSeconds);

    static constexpr double kKeepTexturesSeconds = 3;
    // Of the textures the screen does not show, only this much stays for a quick return; the
    // oldest of the rest go at once, as soon as a frame asks for new art: a screen that opens
    // does not hold the last one's pictures beside its own while its own are made.
    static constexpr long long kSpareTextureBytes = 2ll << 20;

  private:
    struct Quad {
        Vec2 min, max;  // in the node's local units
    };
    // A radial fill: where its sweep starts (degrees in the node's own units, y up), which way
    // it turns, how far, and the node's units per pixel across and down.
    struct Pie {
        float start = 0;
        float direction = 1;
        float sweep = 0;
        Vec2 unitsPerPixel;
        bool operator==(const Pie&) const = default;
    };
    // One copy or fill of a frame, with everything that decides its pixels.
    struct Item {
        // Pie: the part of an upright picture at its own size that a radial fill shows, drawn
        // by the software frame pixel by pixel (a pixel is in when its centre is).
        enum class Kind : std::uint8_t { Copy, CopyEx, Rect, Geometry, Pie };
        Kind kind = Kind::Copy;
        // Cut by any clip exactly as a whole draw would be (an upright copy at its texture's own
        // size, an upright fill); the others are always redrawn whole.
        bool cleanCut = false;
        // An upright copy not at its texture's size, which the software frame stretches itself.
        bool stretched = false;
        std::uintptr_t owner = 0;  // the node and which of its parts, to pair up frames
        std::uint64_t serial = 0;  // the texture's, 0 for none
        SDL_Texture* texture = nullptr;
        SDL_FRect dst{};
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_Color color{};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        SDL_Rect clip{};    // masks and the canvas
        SDL_Rect bounds{};  // every pixel it may touch (within clip)
        std::uint32_t firstVertex = 0, vertexCount = 0;
        std::uint32_t firstIndex = 0, indexCount = 0;
        int artWidth = 0, artHeight = 0;  // the pixel size its vector art was wanted at
        // A banded texture's picture width and band (see CachedTexture), 0 for none.
        int fullWidth = 0, bandStart = 0, bandEnd = 0, bandTile = 0;
        Pie pie;
    };
    struct Frame {
        std::vector<Item> items;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        void clear() {
            items.clear();
            vertices.clear();
            indices.clear();
        }
    };

    void listNode(const Node& node, const Affine2& parentWorld, float parentAlpha);
    void listImage(const Image& image, const Node& node, const Affine2& world, float alpha,
                   Color state);
    void listLabel(const Label& label, const Node& node, const Affine2& world, float alpha);
    // A whole texture over a local rectangle, any rotation and mirror.
    void listTexture(const CachedTexture& texture, const Quad& q, const Affine2& world, Color tint);
    void listSolid(const Quad& q, const Affine2& world, Color tint);
    void listFilled(const CachedTexture* texture, const Image& image, const Quad& q,
                    const Affine2& world, Color tint);
    Item& addItem(Item::Kind kind, SDL_Rect bounds);
    // Draws a stretched copy with the frame's own filter; false when its pixels cannot be read.
    bool stretchOnFrame(const Item& item);
    // A banded copy's pieces: the texture's columns [srcX, srcX + srcW) over the target's
    // [dstX, dstX + dstW) (equal widths when drawn at its own size).
    struct BandPiece {
        int srcX, srcW;
        float dstX, dstW;
    };
    static std::vector<BandPiece> bandPieces(const Item& item);
    void issueBanded(const Item& item, bool tinted);
    void pieOnFrame(const Item& item);
    // A radial fill at its own size on the software frame, as a Pie item; false when it is not.
    bool listPie(const CachedTexture& texture, const Image& image, const Quad& q,
                 const Affine2& world, Color tint, float amount);
    CachedTexture imageTexture(const Image& image, const Affine2& world, Vec2 size);
    // Takes the surface; `banded`: the picture may keep only a tile of its alike columns.
    CachedTexture makeTexture(SDL_Surface* s, bool banded = false);
    // The start of the keys of art that may be banded (drawn whole, never filled).
    static constexpr std::string_view kBandedArt = "band:";
    Affine2 toPixels(const Affine2& world) const;
    float pixelsPerUnit(const Affine2& world) const;

    // Art a frame's listing found missing, asked of the rasterizer once the frame is listed.
    struct ArtWanted {
        std::string key;
        ArtSource source;
        int width = 0, height = 0;
        std::string owner;  // the node part asking, whose older size still waiting it replaces
        std::string sprite;
    };
    void askForArt();

    // The rectangles of pixels that differ between the frame on the screen and the new list.
    std::vector<SDL_Rect> damage() const;
    static bool onlySweepMoved(const Item& a, const Item& b);
    static SDL_Rect sweptBetween(const Item& a, const Item& b);
    void redraw(const SDL_Rect& area);
    void issue(const Item& item, const Frame& frame);
    void setClip(const SDL_Rect& clip);
    bool prepareTarget(int width, int height);

    SDL_Renderer* m_renderer;
    FontLibrary& m_fonts;
    ArtFiles m_art;
    TextureCache m_textures;
    ArtRasterizer m_rasterizer;
    std::unordered_map<std::string, std::string> m_spriteOfRequest;  // texture key -> sprite
    std::unordered_map<std::string, std::string> m_latestOfSprite;   // sprite -> texture key
    std::unordered_map<std::string, std::weak_ptr<const PixelImage>> m_pictureOwners;
    std::vector<ArtWanted> m_artWanted;
    CachedTexture m_white;
    std::uint64_t m_lastSerial = 0;
    CanvasViewport m_viewport;
    int m_outputWidth = 0, m_outputHeight = 0;

    // The frame on the screen and the one being listed.
    Frame m_shown;
    Frame m_next;
    std::unordered_map<std::uintptr_t, size_t> m_shownIndex;  // owner -> item on the screen
    std::vector<SDL_Rect> m_clips;  // while listing: masks around the current node
    const Node* m_owner = nullptr;  // while listing: the node whose parts are listed
    int m_part = 0;
    int m_artWidth = 0, m_artHeight = 0;  // while listing: what the part's art was wanted at
    bool m_wholeFrame = true;
    SDL_Rect m_currentClip{};
    bool m_clipSet = false;

    bool m_software = false;
    SDL_Surface* m_frame;                   // the software target in memory, or null
    SDL_Texture* m_frameTexture = nullptr;  // the kept frame, when the target does not keep it
};

// Text, and art while its size animates, is rasterised at scales rounded up to steps of about
// 4 %, so what grows and shrinks in an animation is not made again at every frame.
float quantizedScale(float pixelsPerUnit);

}  // namespace okey
