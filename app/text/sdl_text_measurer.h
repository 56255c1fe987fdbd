#pragma once

#include "app/text/font_library.h"
#include "platform/scene/text_measurer.h"

namespace okey {

// The scene's measure of text (preferred widths) through the same faces and line breaking the
// renderer draws with. Canvas units are measured at the font size in canvas units.
class SdlTextMeasurer : public TextMeasurer {
  public:
    explicit SdlTextMeasurer(FontLibrary& fonts) : m_fonts(fonts) {}
    Vec2 measure(std::string_view plainUtf8, float fontSize, bool bold) const override;

  private:
    FontLibrary& m_fonts;
};

}  // namespace okey
