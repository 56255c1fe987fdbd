/*
 * Loads a screenshot as RGBA and counts pixels inside a node's rectangle, either by fixed
 * brightness or by contrast with the rectangle's own median.
 */
#include "tests/app/screenshot_pixels.h"

#include <SDL_image.h>

#include <algorithm>
#include <vector>

namespace okey::testing {

SDL_Surface* loadRgba(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    // RGBA32 fixes the byte order in memory as R, G, B, A, which the counters rely on when they
    // read p[0] to p[2]. The caller must free the returned surface.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

int lightPixels(SDL_Surface* shot, const boost::json::object& node) {
    const auto& world = node.at("world").as_array();
    const auto& size = node.at("size").as_array();
    float cx = float(world[0].to_number<double>()), cy = float(world[1].to_number<double>());
    float w = float(size[0].to_number<double>()), h = float(size[1].to_number<double>());
    int n = 0;
    // World origin is pixel (960, 540) with y pointing up, hence the minus on cy. A 100x40 node at
    // (0, 0) scans x 910 to 1009 and y 520 to 559.
    for (int y = int(540 - cy - h / 2); y < int(540 - cy + h / 2); ++y)
        for (int x = int(960 + cx - w / 2); x < int(960 + cx + w / 2); ++x) {
            const Uint8* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
            n += p[0] > 200 && p[1] > 200 && p[2] > 180;
        }
    return n;
}

int standOutPixels(SDL_Surface* shot, const boost::json::object& node) {
    const auto& world = node.at("world").as_array();
    const auto& size = node.at("size").as_array();
    float cx = float(world[0].to_number<double>()), cy = float(world[1].to_number<double>());
    float w = float(size[0].to_number<double>()), h = float(size[1].to_number<double>());
    std::vector<int> light;
    for (int y = int(540 - cy - h / 2); y < int(540 - cy + h / 2); ++y)
        for (int x = int(960 + cx - w / 2); x < int(960 + cx + w / 2); ++x) {
            const Uint8* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
            // Weights total 10, so luma stays within 0 to 255: (200, 100, 50) gives 125.
            light.push_back((p[0] * 3 + p[1] * 6 + p[2]) / 10);
        }
    std::vector<int> sorted = light;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    int median = sorted[sorted.size() / 2];
    // The median stands for the background while that fills over half the rectangle; with median
    // 60, only 101 and up count.
    return static_cast<int>(
        std::count_if(light.begin(), light.end(), [&](int l) { return l > median + 40; }));
}

}  // namespace okey::testing
