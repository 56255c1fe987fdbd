/*
 * Opens font faces on demand and answers text measurements from them. Every measurement goes
 * through font(), which keeps one open face per weight and whole pixel size until the library is
 * destroyed, so that must happen before TTF_Quit.
 */
#include "app/text/font_library.h"

#include <SDL_ttf.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace okey {

FontLibrary::FontLibrary(FontFiles files) : m_files(std::move(files)) {}

FontLibrary::~FontLibrary() {
    for (auto& [key, f] : m_fonts) TTF_CloseFont(f);
}

// Rounds to the nearest whole pixel, at least 1: 12.4 gives 12, 12.5 gives 13 and 0.3 gives 1.
int FontLibrary::pixelSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

TTF_Font* FontLibrary::font(float size, bool bold) {
    auto key = std::make_pair(bold, pixelSize(size));
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    const std::string& file = bold ? m_files.bold : m_files.regular;
    TTF_Font* f = TTF_OpenFont(file.c_str(), key.second);
    // Thrown before anything is stored, so a later call tries the file again.
    if (!f) throw std::runtime_error("cannot open font " + file + ": " + TTF_GetError());
    // The layout wants the metrics of the face as designed; hinting would move glyphs by size.
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    m_fonts.emplace(key, f);
    return f;
}

float FontLibrary::width(std::string_view utf8, float size, bool bold) {
    if (utf8.empty()) return 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string text(utf8);
    int w = 0, h = 0;
    TTF_SizeUTF8(font(size, bold), text.c_str(), &w, &h);
    return static_cast<float>(w);
}

float FontLibrary::lineHeight(float size, bool bold) {
    return static_cast<float>(TTF_FontLineSkip(font(size, bold)));
}

float FontLibrary::ascent(float size, bool bold) {
    return static_cast<float>(TTF_FontAscent(font(size, bold)));
}

}  // namespace okey
