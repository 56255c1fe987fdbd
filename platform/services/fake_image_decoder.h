/*
 * Gives tests a decoder and a matching encoder that carry only an image's size. Bytes without the
 * prefix or the x yield null; well-formed ones become a picture of the stated size with every byte
 * 0xff.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/services/image_decoder.h"

namespace okey {

// Understands only bytes written by fakeImageBytes(): "image:<width>x<height>".
class FakeImageDecoder : public ImageDecoder {
  public:
    std::shared_ptr<const PixelImage> decodeImage(std::string_view bytes) const override {
        constexpr std::string_view prefix = "image:";
        if (!bytes.starts_with(prefix)) return nullptr;
        const std::string size(bytes.substr(prefix.size()));
        const auto x = size.find('x');
        if (x == std::string::npos) return nullptr;
        auto image = std::make_shared<PixelImage>();
        image->width = std::stoi(size.substr(0, x));
        image->height = std::stoi(size.substr(x + 1));
        // Four bytes a pixel, so 2x3 needs 24; the cast comes first so the product is worked out
        // in size_t.
        image->rgba.assign(static_cast<std::size_t>(image->width) * image->height * 4, 0xff);
        return image;
    }
};

inline std::string fakeImageBytes(int width, int height) {
    return "image:" + std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace okey
