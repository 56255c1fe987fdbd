#pragma once

#include <string_view>

#include "platform/scene/math.h"

namespace okey {

// Measures text with the real font; the app implements it, tests use a fake. The size is the
// width of the line and the line height, in canvas units.
class TextMeasurer {
  public:
    virtual ~TextMeasurer();
    virtual Vec2 measure(std::string_view plainUtf8, float fontSize, bool bold) const = 0;
};

}  // namespace okey
