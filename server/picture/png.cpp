/*
 * Draws an avatar from a user id and encodes raw RGB pixels as PNG through libpng's simplified
 * API. avatarPng hashes the id, takes a colour and a cell pattern from separate bits of the hash,
 * fills a pixel buffer and hands it to encodePng. No state is kept, so the same id and size give
 * the same pixels.
 */
#include "server/picture/png.h"

#include <png.h>

#include <stdexcept>

namespace okey::server {

std::string encodePng(int width, int height, const std::vector<uint8_t>& rgb) {
    // libpng gets a bare pointer, so the buffer must match exactly: 2 by 2 pixels need 12 bytes.
    // The product is taken in size_t to avoid int overflow.
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        throw std::invalid_argument("encodePng: the pixels do not fill the image");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The first call only measures, the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        std::string png(size, '\0');
        if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) {
            png.resize(size);
            return png;
        }
    }
    const std::string why = image.message;
    png_image_free(&image);
    throw std::runtime_error("encodePng: " + why);
}

std::string avatarPng(uint64_t uid, int size) {
    // The product wraps modulo 2^64, and the shift folds high bits into the low ones the colour is
    // read from.
    uint64_t h = uid * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    // Channels lie between 80 and 207, darker than the background.
    const uint8_t fg[3] = {static_cast<uint8_t>(80 + (h & 0x7F)),
                           static_cast<uint8_t>(80 + ((h >> 8) & 0x7F)),
                           static_cast<uint8_t>(80 + ((h >> 16) & 0x7F))};
    const uint8_t bg[3] = {236, 236, 240};
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Columns 3 and 4 mirror 1 and 0: at size 74, x = 73 falls in column 4 and uses column
            // 0.
            int cx = x * 5 / size;
            const int cy = y * 5 / size;
            if (cx > 2) cx = 4 - cx;
            // Cells use bits 24 to 38, clear of the colour bits.
            const bool on = (h >> (24 + cy * 3 + cx)) & 1;
            const uint8_t* c = on ? fg : bg;
            auto* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
        }
    }
    return encodePng(size, size, rgb);
}

}  // namespace okey::server
