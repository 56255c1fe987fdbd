#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/services/image_decoder.h"

namespace okey {

// Profile pictures through SDL_image. Only PNG and JPEG are taken: the bytes come from the
// network, and the other formats SDL_image reads (SVG, XCF, TGA...) are parsers a picture never
// needs.
class SdlImageDecoder final : public ImageDecoder {
  public:
    // Larger pictures are refused before decoding, so a small download that would unpack into
    // gigabytes is never unpacked.
    static constexpr int kMaxSide = 4096;

    std::shared_ptr<const PixelImage> decodeImage(std::string_view bytes) const override;
};

struct ImageSize {
    int width = 0;
    int height = 0;
};

// The size a PNG or JPEG header declares; nothing when the bytes are neither or the header is cut.
std::optional<ImageSize> declaredImageSize(std::string_view bytes);

}  // namespace okey
