// Drawing one frame of a busy table through the scene renderer, against drawing the same
// pictures straight through SDL with no scene graph; and a frame in which one tile moves.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/asset_directory.h"
#include "app/display.h"
#include "app/render/art_files.h"
#include "app/render/fill_shape.h"
#include "app/render/label_raster.h"
#include "app/render/scene_renderer.h"
#include "app/sdl_session.h"
#include "app/text/font_files.h"
#include "app/text/library_metrics.h"
#include "busy_table.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/scene.h"

namespace okey {
namespace {

// Members are made in this order and destroyed in reverse, so SDL is up before the display and
// fonts and goes down after them. A renderer declared after the rig is likewise gone before the
// display it draws to. Font files must be found, as the result is dereferenced at once.
struct Rig {
    SdlSession sdl{true};
    Display display = Display::headless();
    FontLibrary fonts{*findFontFiles()};
    Scene scene;
    Rig() { buildBusyTable(scene.root()); }
};

void BM_DrawBusyTableScene(benchmark::State& state) {
    Rig rig;
    SceneRenderer renderer(rig.display.renderer(), rig.fonts, assetDirectory(), {},
                           rig.display.frame());
    renderer.drawAll(rig.scene);  // rasterise once; frames after that reuse the textures
    // This and the drawings around it stay outside the timed loop, so the cost of preparing
    // pictures is not counted in the frames.
    renderer.finishArt(10);
    renderer.drawAll(rig.scene);
    // The whole frame every time, as the first frame of a screen is drawn.
    for (auto _ : state) {
        renderer.drawAll(rig.scene);
        // SDL may hold render calls back in a batch; without the flush their work could fall
        // outside the iteration that queued it.
        SDL_RenderFlush(rig.display.renderer());
    }
    state.counters["textures"] = renderer.cachedTextures();
}
// The program's main looks these times up by benchmark name and prints them as milliseconds, so a
// new name or unit here has to be matched there.
BENCHMARK(BM_DrawBusyTableScene)->Unit(benchmark::kMillisecond);

// One tile dragged over the busy table: the frame redraws only around it.
void BM_DrawBusyTableOneTileMoving(benchmark::State& state) {
    Rig rig;
    SceneRenderer renderer(rig.display.renderer(), rig.fonts, assetDirectory(), {},
                           rig.display.frame());
    renderer.drawAll(rig.scene);
    renderer.finishArt(10);
    renderer.drawAll(rig.scene);
    // The path has to match a node that buildBusyTable makes, since the result is used without a
    // test.
    Node& tile = *rig.scene.root().findPath("TABLESCREEN/Tile(5)");
    const Vec3 start = tile.localPosition();
    int step = 0;
    long long pixels = 0;
    for (auto _ : state) {
        ++step;
        // The offset counts from the start and does not add up, so the tile stays near its place:
        // step 199 puts it 199 to the right, and step 200 brings it back to start.x in one jump.
        tile.setLocalPosition({start.x + static_cast<float>(step % 200), start.y + 40, 0});
        pixels += renderer.draw(rig.scene);
        SDL_RenderFlush(rig.display.renderer());
    }
    // kAvgIterations divides the sum by the number of iterations, so the counter shows the mean
    // per frame.
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawBusyTableOneTileMoving)->Unit(benchmark::kMillisecond);

// What the scene draws, by hand straight through SDL: every picture made once at the pixel size
// it is drawn, placed with its world turn, tinted with its colour and the alphas of its groups,
// fills cut to their share, text at its alignment; no scene graph, no lists, no comparisons.
void BM_DrawBusyTableRawSdl(benchmark::State& state) {
    // The walk below turns the scene into a flat list once, before timing; the loop then only
    // replays that list.
    Rig rig;
    SDL_Renderer* r = rig.display.renderer();
    ArtFiles art(assetDirectory());
    LibraryMetrics metrics(rig.fonts);
    // One picture ready to draw. A whole one uses dst, angle and tint; a partly filled one uses
    // vertices and indices, with the tint copied into each vertex.
    struct Item {
        SDL_Texture* texture = nullptr;
        SDL_FRect dst{};
        double angle = 0;
        SDL_Color tint{};
        std::vector<SDL_Vertex> fill;
        std::vector<int> indices;
    };
    std::vector<Item> items;
    // Puts the canvas origin at pixel (960, 540) and flips y, which grows upwards on the canvas:
    // (100, 40) becomes (1060, 500).
    auto toPixels = [](Vec2 canvas) { return Vec2{960 + canvas.x, 540 - canvas.y}; };
    // Values outside 0 to 1 are clamped before scaling, so the cast cannot wrap; 0.5 gives 127.5,
    // rounded to 128.
    auto byte = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    // Takes over the surface and frees it once uploaded; the texture lives until the end of the
    // benchmark.
    auto texture = [&](SDL_Surface* s) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    };
    // A texture over a local quad of the node: its centre, size and turn in pixels.
    auto place = [&](Item& item, const Affine2& world, Rect q, float w, float h) {
        const Vec2 c = toPixels(world.apply({(q.min.x + q.max.x) / 2, (q.min.y + q.max.y) / 2}));
        item.dst = {c.x - w / 2, c.y - h / 2, w, h};
        // The sign changes because SDL turns clockwise in degrees, while a positive angle is
        // counterclockwise where y grows upwards.
        item.angle = -std::atan2(world.b, world.a) * 180 / M_PI;
        // Snapping to a whole degree within 0.001 removes rounding noise, so an unturned picture
        // gets exactly 0 and takes the plain copy in the loop.
        if (std::abs(item.angle - std::round(item.angle)) < 1e-3)
            item.angle = std::round(item.angle);
    };
    // Takes itself as an argument because a lambda cannot name itself. A node's own picture and
    // text are listed before its children, which gives the painting order. An inactive node drops
    // its whole subtree, and group alphas multiply on the way down: 0.5 inside 0.5 gives 0.25.
    auto walk = [&](auto& self, const Node& n, const Affine2& parent, float parentAlpha) -> void {
        if (!n.active()) return;
        float alpha = parentAlpha;
        if (auto* g = n.get<CanvasGroup>()) alpha *= g->alpha();
        const Affine2 world = n.localTransform().then(parent);
        const Rect rect = n.rect();
        if (auto* img = n.get<Image>(); img && !img->sprite().empty()) {
            const int w = static_cast<int>(std::lround(rect.width())),
                      h = static_cast<int>(std::lround(rect.height()));
            if (SDL_Surface* s = art.load(img->sprite(), w, h)) {
                Item item;
                item.texture = texture(s);
                const Color c = img->color();
                item.tint = {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
                if (img->fillMethod() != FillMethod::None && img->fillAmount() < 1) {
                    for (Vec2 local : fillShape(rect, img->fillMethod(), img->fillOrigin(),
                                                img->fillClockwise(), img->fillAmount())) {
                        const Vec2 px = toPixels(world.apply(local));
                        // Texture coordinates run from the top left, so v is measured down from
                        // max.y: in a rect from y 0 to 100, a point at y 75 gets v 0.25.
                        item.fill.push_back({{px.x, px.y},
                                             item.tint,
                                             {(local.x - rect.min.x) / rect.width(),
                                              (rect.max.y - local.y) / rect.height()}});
                    }
                    // Cuts the outline into a fan around its first point: five points give
                    // triangles 0 1 2, 0 2 3 and 0 3 4.
                    for (int i = 1; i + 1 < static_cast<int>(item.fill.size()); ++i)
                        for (int k : {0, i, i + 1}) item.indices.push_back(k);
                } else {
                    place(item, world, rect, static_cast<float>(w), static_cast<float>(h));
                }
                items.push_back(std::move(item));
            }
        }
        if (auto* label = n.get<Label>(); label && !label->text().empty()) {
            const float wrap = label->wrap() ? rect.width() : 0;
            const int side = horizontalSide(label->alignment());
            const LineAlign align = side < 0   ? LineAlign::Left
                                    : side > 0 ? LineAlign::Right
                                               : LineAlign::Center;
            TextBlock b = layoutText(label->runs(), wrap, metrics);
            if (SDL_Surface* s = rasterizeTextBlock(b, align, 1, rig.fonts)) {
                const float tw = static_cast<float>(s->w), th = static_cast<float>(s->h);
                const int v = verticalSide(label->alignment());
                // A side of -1, 0 or 1 shifts the text by none, half or all of the spare width:
                // with 100 to spare, by 0, 50 or 100. The next line does the same downwards from
                // the top edge, where v = 1 means no shift.
                const float left = rect.min.x + (rect.width() - b.width) * (side + 1) / 2;
                const float top = rect.max.y - (rect.height() - b.height) * (1 - v) / 2;
                Item item;
                item.texture = texture(s);
                // White leaves the rasterised colours as they are; only the groups' alpha acts on
                // the text.
                item.tint = {255, 255, 255, byte(alpha)};
                place(item, world, {{left, top - th}, {left + tw, top}}, tw, th);
                items.push_back(std::move(item));
            }
        }
        for (const auto& child : n.children()) self(self, *child, world, alpha);
    };
    walk(walk, rig.scene.root(), Affine2{}, 1);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Item& i : items) {
            // Here the tint travels in the vertices, so the texture's own modulation is kept
            // neutral.
            if (!i.fill.empty()) {
                SDL_SetTextureColorMod(i.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(i.texture, 255);
                SDL_RenderGeometry(r, i.texture, i.fill.data(), static_cast<int>(i.fill.size()),
                                   i.indices.data(), static_cast<int>(i.indices.size()));
                continue;
            }
            SDL_SetTextureColorMod(i.texture, i.tint.r, i.tint.g, i.tint.b);
            SDL_SetTextureAlphaMod(i.texture, i.tint.a);
            if (i.angle == 0)
                SDL_RenderCopyF(r, i.texture, nullptr, &i.dst);
            else
                SDL_RenderCopyExF(r, i.texture, nullptr, &i.dst, i.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(r);
    }
    // Each item has a texture of its own, so a sprite shown by several nodes counts once for each.
    state.counters["textures"] = static_cast<double>(items.size());
    // The textures belong to the rig's renderer, so they are released while the rig still exists.
    for (const Item& i : items) SDL_DestroyTexture(i.texture);
}
BENCHMARK(BM_DrawBusyTableRawSdl)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace okey
