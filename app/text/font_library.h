#pragma once

#include <map>
#include <string_view>
#include <utility>

#include "app/text/font_files.h"

typedef struct _TTF_Font TTF_Font;

namespace okey {

// Open TTF faces by weight and whole pixel size; SDL_ttf must be initialised.
class FontLibrary {
  public:
    explicit FontLibrary(FontFiles files);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Throws std::runtime_error when the face cannot be opened.
    TTF_Font* font(float size, bool bold);
    // Width of one line of text at that size, as drawn.
    float width(std::string_view utf8, float size, bool bold);
    float lineHeight(float size, bool bold);
    float ascent(float size, bool bold);
    const FontFiles& files() const { return m_files; }

    static int pixelSize(float size);

  private:
    FontFiles m_files;
    std::map<std::pair<bool, int>, TTF_Font*> m_fonts;
};

}  // namespace okey
