#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/pixel_image.h"

namespace okey {

// Turns downloaded bytes (PNG, JPEG) into a picture the scene can show. Runs on the UI thread.
class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    // Null when the bytes are not an image the decoder knows.
    virtual std::shared_ptr<const PixelImage> decodeImage(std::string_view bytes) const = 0;
};

}  // namespace okey
