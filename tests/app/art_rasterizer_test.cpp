#include "app/render/art_rasterizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/sdl_session.h"

namespace okey {
namespace {

ArtSource square() {
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
        "<rect width='10' height='10' fill='#c02020'/></svg>";
    return {std::make_shared<const std::vector<char>>(svg.begin(), svg.end()), true};
}

void freeAll(std::vector<ArtRasterizer::Result>& results) {
    for (auto& r : results)
        if (r.surface) SDL_FreeSurface(r.surface);
}

// With room for less than two pictures, one is made at a time and the next waits until the
// last one was collected; a wait for all comes back as soon as that is what holds the rest.
TEST(ArtRasterizer, MakesNoMoreThanItsRoomBeforeTheUiCollects) {
    SdlSession sdl{true};
    ArtRasterizer rasterizer({}, 4, 300 * 300 * 4);
    for (int i = 0; i < 5; ++i)
        rasterizer.request("square" + std::to_string(i), square(), 300, 300);
    int made = 0;
    for (int round = 0; round < 5; ++round) {
        const bool all = rasterizer.waitAll(20);
        std::vector<ArtRasterizer::Result> done = rasterizer.collect();
        ASSERT_EQ(done.size(), 1u) << "round " << round;
        ASSERT_NE(done[0].surface, nullptr);
        EXPECT_EQ(done[0].surface->w, 300);
        made += static_cast<int>(done.size());
        EXPECT_EQ(all, round == 4);
        freeAll(done);
    }
    EXPECT_EQ(made, 5);
    EXPECT_EQ(rasterizer.pending(), 0);
}

// Small pictures share the room; one larger than all of it is still made, alone.
TEST(ArtRasterizer, MakesAPictureLargerThanItsRoomAlone) {
    SdlSession sdl{true};
    ArtRasterizer rasterizer({}, 4, 64 * 64 * 4 * 3);
    rasterizer.request("big", square(), 400, 400);
    for (int i = 0; i < 3; ++i) rasterizer.request("small" + std::to_string(i), square(), 64, 64);
    ASSERT_FALSE(rasterizer.waitAll(20));
    std::vector<ArtRasterizer::Result> first = rasterizer.collect();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].key, "big");
    freeAll(first);
    ASSERT_TRUE(rasterizer.waitAll(20));
    std::vector<ArtRasterizer::Result> rest = rasterizer.collect();
    EXPECT_EQ(rest.size(), 3u);
    freeAll(rest);
}

}  // namespace
}  // namespace okey
