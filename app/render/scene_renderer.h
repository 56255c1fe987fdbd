#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/art_files.h"
#include "app/render/art_rasterizer.h"
#include "app/render/canvas_viewport.h"
#include "app/render/texture_cache.h"
#include "app/text/font_library.h"
#include "platform/scene/transform.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

namespace okey {

class Image;
struct PixelImage;
class Label;
class Node;
class Scene;

// Draws the scene tree with an SDL renderer, in tree order (later siblings on top): images
// tinted and filled, labels as rich text, alpha from canvas groups, clipping by masks and
// scroll views. Rasterised art and text are cached by content and pixel size.
class SceneRenderer {
  public:
    // `artReady` is called from a worker thread whenever art asked for by a frame is done.
    SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts, std::filesystem::path assetDir,
                  std::function<void()> artReady = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the target (black bars) and draws the canvas fitted into it; does not present.
    void draw(const Scene& scene);
    const CanvasViewport& viewport() const { return m_viewport; }
    // Art is rasterised off the UI thread: until a picture is done its image shows at the size
    // last made, or not at all. True when finished pictures arrived (the frame should be redrawn).
    bool takeFinishedArt();
    int pendingArt() const { return m_rasterizer.pending(); }
    // Blocks until all art asked for is done, for a picture that must be complete (screenshots).
    bool finishArt(double timeoutSeconds);
    int cachedTextures() const { return m_textures.size(); }

  private:
    struct Quad {
        Vec2 min, max;  // in the node's local units
    };
    void drawNode(const Node& node, const Affine2& parentWorld, float parentAlpha);
    void drawImage(const Image& image, const Node& node, const Affine2& world, float alpha,
                   Color state);
    void drawLabel(const Label& label, const Node& node, const Affine2& world, float alpha);
    // A whole texture over a local rectangle, any rotation and mirror.
    void drawTexture(SDL_Texture* texture, const Quad& q, const Affine2& world, Color tint,
                     bool opaque);
    void drawSolid(const Quad& q, const Affine2& world, Color tint);
    void drawFilled(SDL_Texture* texture, const Image& image, const Quad& q, const Affine2& world,
                    Color tint);
    CachedTexture imageTexture(const Image& image, const Affine2& world, Vec2 size);
    CachedTexture makeTexture(SDL_Surface* s);  // takes the surface
    bool pushClip(const Node& node, const Affine2& world);
    void popClip();
    Affine2 toPixels(const Affine2& world) const;
    float pixelsPerUnit(const Affine2& world) const;

    SDL_Renderer* m_renderer;
    FontLibrary& m_fonts;
    ArtFiles m_art;
    TextureCache m_textures;
    ArtRasterizer m_rasterizer;
    std::unordered_map<std::string, std::string> m_spriteOfRequest;  // texture key -> sprite
    std::unordered_map<std::string, std::string> m_latestOfSprite;   // sprite -> texture key
    std::unordered_map<std::string, std::weak_ptr<const PixelImage>> m_pictureOwners;
    SDL_Texture* m_white = nullptr;
    bool m_software = false;
    CanvasViewport m_viewport;
    std::vector<SDL_Rect> m_clips;
};

// Rasterising at exactly every scale an animation passes through would redo the work each
// frame; scales are rounded up to steps of about 4 %, and the last bit is left to the sampler.
float quantizedScale(float pixelsPerUnit);

}  // namespace okey
