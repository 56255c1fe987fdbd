// Drawing one frame of a busy table through the scene renderer, against drawing the same
// textures straight through SDL with no scene graph.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/application.h"
#include "app/display.h"
#include "app/render/art_files.h"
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
    renderer.draw(rig.scene);  // rasterise once; frames after that reuse the textures
    renderer.finishArt(10);
    renderer.draw(rig.scene);
    for (auto _ : state) {
        renderer.draw(rig.scene);
        SDL_RenderFlush(rig.display.renderer());
    }
    state.counters["textures"] = renderer.cachedTextures();
}
BENCHMARK(BM_DrawBusyTableScene)->Unit(benchmark::kMillisecond);

// The same pictures, rasterised once, then copied to their places by hand.
void BM_DrawBusyTableRawSdl(benchmark::State& state) {
    Rig rig;
    SDL_Renderer* r = rig.display.renderer();
    ArtFiles art(assetDirectory());
    LibraryMetrics metrics(rig.fonts);
    struct Item {
        SDL_Texture* texture;
        SDL_FRect dst;
        double angle;
        SDL_Color tint;
    };
    std::vector<Item> items;
    auto add = [&](SDL_Surface* s, const Node& n, Vec2 size, Color tint) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        Vec3 p = n.position();
        items.push_back(
            {t,
             {960 + p.x - size.x / 2, 540 - p.y - size.y / 2, size.x, size.y},
             -n.rotationZ(),
             {Uint8(tint.r * 255), Uint8(tint.g * 255), Uint8(tint.b * 255), Uint8(tint.a * 255)}});
    };
    std::vector<const Node*> stack{&rig.scene.root()};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (auto* img = n->get<Image>()) {
            Vec2 s = n->size();
            SDL_Surface* surface =
                img->sprite().empty()
                    ? nullptr
                    : art.load(img->sprite(), int(std::ceil(s.x)), int(std::ceil(s.y)));
            if (surface) add(surface, *n, s, img->color());
        }
        if (auto* label = n->get<Label>()) {
            TextBlock b = layoutText(label->runs(), label->wrap() ? n->size().x : 0, metrics);
            if (SDL_Surface* s = rasterizeTextBlock(b, LineAlign::Center, 1, rig.fonts))
                add(s, *n, {b.width, b.height}, {1, 1, 1, 1});
        }
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
            stack.push_back(it->get());
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Item& i : items) {
            SDL_SetTextureColorMod(i.texture, i.tint.r, i.tint.g, i.tint.b);
            SDL_SetTextureAlphaMod(i.texture, i.tint.a);
            if (i.angle == 0)
                SDL_RenderCopyF(r, i.texture, nullptr, &i.dst);
            else
                SDL_RenderCopyExF(r, i.texture, nullptr, &i.dst, i.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(r);
    }
    state.counters["textures"] = static_cast<double>(items.size());
    for (const Item& i : items) SDL_DestroyTexture(i.texture);
}
BENCHMARK(BM_DrawBusyTableRawSdl)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace okey
