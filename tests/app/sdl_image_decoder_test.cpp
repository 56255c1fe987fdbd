/*
 * Feeds small generated pictures to the decoder and checks what comes back. One helper draws a
 * known pattern and encodes it in memory, so the tests need no picture files; they compare exact
 * pixels for PNG, only the size for lossy JPEG, and expect no image for malformed, foreign or
 * oversized input.
 */
#include "app/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace okey {
namespace {

enum class Format { Png, Jpeg, Bmp };

// An RGBA picture whose pixel (x, y) is (x, y, x + y, 255 - x), encoded as a file would hold it.
std::string encoded(int width, int height, Format format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are stepped by pitch, since SDL may pad a row beyond width * 4 bytes.
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // The casts wrap modulo 256, so pictures wider than that repeat the pattern.
            p[0] = Uint8(x), p[1] = Uint8(y), p[2] = Uint8(x + y), p[3] = Uint8(255 - x);
        }
    std::vector<char> buffer(4 << 20);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (format == Format::Png) IMG_SavePNG_RW(s, rw, 0);
    if (format == Format::Jpeg) IMG_SaveJPG_RW(s, rw, 0, 95);
    if (format == Format::Bmp) SDL_SaveBMP_RW(s, rw, 0);
    // The zero passed to the savers keeps the stream open, so its position still tells how many
    // bytes were written; it must be read before the close.
    const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buffer.data(), size);
}

TEST(SdlImageDecoder, PngKeepsEveryPixelAndItsAlphaInRowOrder) {
    auto image = SdlImageDecoder().decodeImage(encoded(5, 3, Format::Png));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 5);
    ASSERT_EQ(image->height, 3);
    ASSERT_EQ(image->rgba.size(), 5u * 3 * 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Rows are packed without padding: pixel (2, 1) starts at (1 * 5 + 2) * 4 = 28 and
            // holds 2, 1, 3, 253.
            const auto* p = &image->rgba[(y * 5 + x) * 4];
            EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{x, y, x + y, 255 - x}))
                << x << "," << y;
        }
}

TEST(SdlImageDecoder, JpegDecodesAtItsSize) {
    const std::string bytes = encoded(40, 24, Format::Jpeg);
    auto size = declaredImageSize(bytes);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 40);
    EXPECT_EQ(size->height, 24);
    auto image = SdlImageDecoder().decodeImage(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 40);
    EXPECT_EQ(image->height, 24);
}

TEST(SdlImageDecoder, RefusesWhatIsNoPictureOfTheNetwork) {
    const std::string png = encoded(4, 4, Format::Png);
    const std::string jpeg = encoded(4, 4, Format::Jpeg);
    // Twenty bytes of a PNG end after the width and before the height; four bytes of a JPEG hold
    // no dimensions at all.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "<html>not found</html>"},
        {"a picture in another format", encoded(4, 4, Format::Bmp)},
        {"a cut PNG header", png.substr(0, 20)},
        {"a cut PNG", png.substr(0, png.size() / 2)},
        {"a JPEG cut before its frame header", jpeg.substr(0, 4)},
        {"wider than the limit", encoded(SdlImageDecoder::kMaxSide + 1, 1, Format::Png)},
        {"higher than the limit", encoded(1, SdlImageDecoder::kMaxSide + 1, Format::Png)},
    };
    for (const auto& c : cases) EXPECT_FALSE(SdlImageDecoder().decodeImage(c.bytes)) << c.what;
    // The limit itself is still accepted, which pins the boundary between kMaxSide and kMaxSide +
    // 1.
    EXPECT_TRUE(SdlImageDecoder().decodeImage(encoded(SdlImageDecoder::kMaxSide, 1, Format::Png)));
}

}  // namespace
}  // namespace okey
