/*
 * Turns PNG or JPEG bytes into an RGBA pixel image. The size is first read straight from the
 * header, and only a picture within the side limit reaches SDL_image, since decoding allocates
 * memory for the full size. Unknown formats, cut headers and failed decodes all end in a null
 * result.
 */
#include "app/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>

namespace okey {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Goes through unsigned char because a plain char may be negative: 0xFF would otherwise widen to a
// huge number and match no marker.
unsigned byteAt(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

unsigned bigEndian16(std::string_view bytes, std::size_t i) {
    return byteAt(bytes, i) << 8 | byteAt(bytes, i + 1);
}

// The 24 bytes are 8 of signature, 4 of length, 4 of type and 4 for each side.
std::optional<ImageSize> pngSize(std::string_view bytes) {
    // The IHDR chunk comes first: length, "IHDR", then width and height as 32-bit numbers.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    // Bytes 00 00 03 20 give 0 << 16 | 0x320, which is 800.
    const unsigned long long width =
        static_cast<unsigned long long>(bigEndian16(bytes, 16)) << 16 | bigEndian16(bytes, 18);
    const unsigned long long height =
        static_cast<unsigned long long>(bigEndian16(bytes, 20)) << 16 | bigEndian16(bytes, 22);
    // A side that does not fit an int is reported as the largest int, so the caller's limit still
    // refuses it instead of seeing a negative number.
    if (width > INT32_MAX || height > INT32_MAX) return ImageSize{INT32_MAX, INT32_MAX};
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

bool isStartOfFrame(unsigned marker) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the marker segments until a frame header gives the size. Every path through the loop moves
// forward or returns, so it ends on any input.
std::optional<ImageSize> jpegSize(std::string_view bytes) {
    // Skips the two-byte start-of-image marker that the caller has checked.
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (byteAt(bytes, at) != 0xFF) return std::nullopt;
        const unsigned marker = byteAt(bytes, at + 1);
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length field
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // image data before a frame
        const std::size_t length = bigEndian16(bytes, at + 2);
        // The length counts its own two bytes, so a smaller one is malformed.
        if (length < 2) return std::nullopt;
        if (isStartOfFrame(marker)) {
            // After marker and length come one byte of precision, then height at +5 and width at
            // +7, ending at +9.
            if (at + 9 > bytes.size()) return std::nullopt;
            return ImageSize{static_cast<int>(bigEndian16(bytes, at + 7)),
                             static_cast<int>(bigEndian16(bytes, at + 5))};
        }
        // A segment at 2 with length 16 puts the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> declaredImageSize(std::string_view bytes) {
    if (bytes.starts_with(kPngSignature)) return pngSize(bytes);
    if (bytes.size() >= 2 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8)
        return jpegSize(bytes);
    return std::nullopt;
}

std::shared_ptr<const PixelImage> SdlImageDecoder::decodeImage(std::string_view bytes) const {
    const std::optional<ImageSize> size = declaredImageSize(bytes);
    if (!size || size->width <= 0 || size->height <= 0 || size->width > kMaxSide ||
        size->height > kMaxSide)
        return nullptr;
    // SDL reads from the caller's bytes without copying them, which is enough because decoding
    // ends within this call.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // The 1 makes SDL_image close rw, also on failure.
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return nullptr;
    // RGBA32 is R, G, B, A in memory order on every machine, as PixelImage wants.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return nullptr;
    auto image = std::make_shared<PixelImage>();
    image->width = rgba->w;
    image->height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    image->rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // Copies row by row because the surface's pitch may include padding, while the result is
    // tightly packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image->rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y),
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace okey
