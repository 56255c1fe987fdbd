/*
 * Encodes pixels and avatars to PNG in memory and decodes them with libpng, so the encoder is
 * checked against an independent reader. Pixels are tightly packed RGB, three bytes each, row
 * after row from the top.
 */
#include "server/picture/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace okey::server {
namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Read back by libpng's own reader, which checks every chunk's CRC and the deflate stream.
Decoded decode(const std::string& png) {
    // libpng wants the struct zeroed and its version set before the read begins. The format is
    // chosen after that call, which fills in the file's own, and before PNG_IMAGE_SIZE, which
    // depends on it.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
    image.format = PNG_FORMAT_RGB;
    Decoded out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr))
        << image.message;
    return out;
}

TEST(Png, EveryPixelReadsBackInRowOrder) {
    for (const auto& [width, height] : {std::pair{1, 1}, {3, 2}, {300, 300}}) {
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
        // The bytes vary so that misplaced data shows: in the 300 pixel wide image a row is 900
        // bytes, and each byte differs by 80 (mod 256) from the one below it. That image's 270,000
        // bytes also exceed the 65,535 that one stored deflate block can hold.
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 5);
        const Decoded back = decode(encodePng(width, height, rgb));
        EXPECT_EQ(back.width, width);
        EXPECT_EQ(back.height, height);
        EXPECT_EQ(back.rgb, rgb) << width << "x" << height;
    }
    // 2 x 2 pixels need 12 bytes, so 11 are one short.
    EXPECT_THROW(encodePng(2, 2, std::vector<uint8_t>(11)), std::invalid_argument);
}

TEST(Png, AvatarIsMirroredInTwoColours) {
    const Decoded small = decode(avatarPng(3000001, 74));
    EXPECT_EQ(small.width, 74);
    EXPECT_EQ(small.height, 74);
    // On a side that five cells divide, the pattern's halves mirror pixel for pixel.
    constexpr int kSide = 80;
    const Decoded avatar = decode(avatarPng(3000001, kSide));
    ASSERT_EQ(avatar.rgb.size(), static_cast<size_t>(kSide) * kSide * 3);
    auto pixel = [&](int x, int y) {
        const auto* p = &avatar.rgb[(static_cast<size_t>(y) * kSide + x) * 3];
        return std::vector<uint8_t>(p, p + 3);
    };
    std::set<std::vector<uint8_t>> colours;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            ASSERT_EQ(pixel(x, y), pixel(kSide - 1 - x, y)) << x << "," << y;
            colours.insert(pixel(x, y));
        }
    }
    // At most two, since a pattern with all cells alike would have a single colour.
    EXPECT_LE(colours.size(), 2u);
    EXPECT_NE(avatarPng(3000001, kSide), avatarPng(3000002, kSide));
}

}  // namespace
}  // namespace okey::server
