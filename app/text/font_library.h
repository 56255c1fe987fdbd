#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/text/font_files.h"

typedef struct _TTF_Font TTF_Font;

namespace okey {

// TTF faces by weight and whole pixel size; SDL_ttf must be initialised. Each open face holds
// its own copy of the font's tables and a glyph cache, so a few faces per weight are kept and the
// least recently used one is set to a size not open: text is drawn once into a picture and
// measured when it changes, so faces change size seldom.
class FontLibrary {
  public:
    explicit FontLibrary(FontFiles files);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Throws std::runtime_error when the face cannot be opened. The face may be set to another
    // size by the next call.
    TTF_Font* font(float size, bool bold);
    // Width of one line of text at that size, as drawn.
    float width(std::string_view utf8, float size, bool bold);
    float lineHeight(float size, bool bold);
    float ascent(float size, bool bold);
    const FontFiles& files() const { return m_files; }

    static int pixelSize(float size);
    static constexpr int kFacesPerWeight = 3;

  private:
    struct Face {
        TTF_Font* font = nullptr;
        bool bold = false;
        int size = 0;
        std::uint64_t lastUsed = 0;
    };
    FontFiles m_files;
    std::vector<Face> m_faces;
    std::uint64_t m_uses = 0;
};

}  // namespace okey
