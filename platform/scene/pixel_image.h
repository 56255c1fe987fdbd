#pragma once

#include <cstdint>
#include <vector>

namespace okey {

// A picture made at run time (a downloaded profile picture): 8-bit RGBA rows, top row first.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace okey
