#pragma once

#include "app/text/font_library.h"
#include "app/text/text_layout.h"

namespace okey {

// Line breaking with the faces that draw the text, so measured and drawn widths agree.
class LibraryMetrics : public FontMetrics {
  public:
    explicit LibraryMetrics(FontLibrary& fonts) : m_fonts(fonts) {}
    float width(const std::string& utf8, float size, bool bold) override {
        return m_fonts.width(utf8, size, bold);
    }
    float lineHeight(float size, bool bold) override { return m_fonts.lineHeight(size, bold); }
    float ascent(float size, bool bold) override { return m_fonts.ascent(size, bold); }

  private:
    FontLibrary& m_fonts;
};

}  // namespace okey
