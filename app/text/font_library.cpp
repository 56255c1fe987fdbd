/*
 * Keeps a small pool of open faces and answers text measurements from it. Every measurement goes
 * through font(), so it can open a face or resize one just as drawing does, and it counts as a use
 * when the least recently used face is chosen.
 */
#include "app/text/font_library.h"

#include <SDL_ttf.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace okey {

FontLibrary::FontLibrary(FontFiles files) : m_files(std::move(files)) {}

FontLibrary::~FontLibrary() {
    for (Face& f : m_faces) TTF_CloseFont(f.font);
}

int FontLibrary::pixelSize(float size) {
    // Sizes round to the nearest pixel and never fall below 1: 15.5 becomes 16, and 0.3 becomes 1.
    return std::max(1, static_cast<int>(std::lround(size)));
}

TTF_Font* FontLibrary::font(float size, bool bold) {
    const int pixels = pixelSize(size);
    ++m_uses;
    Face* oldest = nullptr;
    int ofWeight = 0;
    for (Face& f : m_faces) {
        if (f.bold != bold) continue;
        if (f.size == pixels) {
            f.lastUsed = m_uses;
            return f.font;
        }
        ++ofWeight;
        if (!oldest || f.lastUsed < oldest->lastUsed) oldest = &f;
    }
    const std::string& file = bold ? m_files.bold : m_files.regular;
    // The limit applies to each weight separately. With regular faces at 16, 20 and 24, used in
    // that order, a request for 32 resizes the one at 16.
    if (oldest && ofWeight >= kFacesPerWeight) {
        if (TTF_SetFontSize(oldest->font, pixels) != 0)
            throw std::runtime_error("cannot size font " + file + ": " + TTF_GetError());
        // Recorded only after the resize succeeded, so a failure leaves the entry's old size in
        // place.
        oldest->size = pixels;
        oldest->lastUsed = m_uses;
        return oldest->font;
    }
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixels);
    if (!f) throw std::runtime_error("cannot open font " + file + ": " + TTF_GetError());
    // The layout wants the metrics of the face as designed; hinting would move glyphs by size.
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    m_faces.push_back({f, bold, pixels, m_uses});
    return f;
}

float FontLibrary::width(std::string_view utf8, float size, bool bold) {
    if (utf8.empty()) return 0;
    // The library expects a terminated string, which a view does not promise.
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
