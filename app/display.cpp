/*
 * Gives the program one SDL renderer, backed either by a desktop window or by a surface in memory.
 * Just one of m_window and m_target is set, and the methods branch on which. The two factories
 * fill an empty Display step by step; when one throws, the destructor releases whatever was
 * already made.
 */
#include "app/display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

namespace okey {

namespace {

// A place kept from another run is taken only while a screen still shows the window's title bar.
bool onSomeScreen(const WindowSize& size) {
    // A negative count, SDL's sign of failure, skips the loop, and the window is then centered.
    const int screens = SDL_GetNumVideoDisplays();
    for (int i = 0; i < screens; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayUsableBounds(i, &bounds) != 0) continue;
        // Touching a screen anywhere is enough. With a screen starting at 0, a window 800 wide at
        // x = -700 covers -700 to 99 and keeps its place; at x = -900 it ends at -101 and is
        // centered.
        const SDL_Rect titleBar{size.x, size.y, size.width, 40};
        if (SDL_HasIntersection(&bounds, &titleBar)) return true;
    }
    return false;
}

}  // namespace

Display Display::windowed(WindowSize size) {
    Display d;
    const bool placed = size.placed && onSomeScreen(size);
    d.m_window = SDL_CreateWindow("Okey", placed ? size.x : SDL_WINDOWPOS_CENTERED,
                                  placed ? size.y : SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d.m_window)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(d.m_window, 320, 200);
    // The frame loop paces itself; waiting for vertical sync would only block the UI thread.
    d.m_renderer = SDL_CreateRenderer(d.m_window, -1, SDL_RENDERER_ACCELERATED);
    // Without an accelerated renderer the window still opens, drawn in software.
    if (!d.m_renderer) d.m_renderer = SDL_CreateRenderer(d.m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!d.m_renderer)
        throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    return d;
}

Display Display::headless(int width, int height) {
    Display d;
    d.m_target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!d.m_target)
        throw std::runtime_error(std::string("cannot create the frame: ") + SDL_GetError());
    d.m_renderer = SDL_CreateSoftwareRenderer(d.m_target);
    if (!d.m_renderer)
        throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    return d;
}

Display::Display(Display&& o) noexcept
    : m_window(o.m_window),
      m_renderer(o.m_renderer),
      m_target(o.m_target),
      m_windowedSize(o.m_windowedSize) {
    // The source lets go of its handles, or its destructor would destroy what this object now
    // owns.
    o.m_window = nullptr;
    o.m_renderer = nullptr;
    o.m_target = nullptr;
}

Display::~Display() {
    // The renderer goes before the window or surface it draws into.
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_target) SDL_FreeSurface(m_target);
}

void Display::present() {
    if (m_window) SDL_RenderPresent(m_renderer);
}

bool Display::savePng(const std::string& file, std::string& error) {
    // Headless, shot borrows m_target; for a window it is a new surface filled from the renderer,
    // and only that one is freed below. The window's pixels must be read before present(), after
    // which SDL no longer guarantees them.
    SDL_Surface* shot = m_target;
    if (!shot) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!shot || SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                          shot->pixels, shot->pitch) != 0) {
            error = std::string("cannot read the frame: ") + SDL_GetError();
            if (shot) SDL_FreeSurface(shot);
            return false;
        }
    }
    bool ok = IMG_SavePNG(shot, file.c_str()) == 0;
    if (!ok) error = std::string("cannot write ") + file + ": " + IMG_GetError();
    if (shot != m_target) SDL_FreeSurface(shot);
    return ok;
}

// A 1280 x 720 window with a 2560 x 1440 output gives {2, 2}. A window reporting no size gives {1,
// 1}, which avoids dividing by zero.
Vec2 Display::pixelsPerPoint() const {
    if (!m_window) return {1, 1};
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(m_renderer, &pw, &ph);
    SDL_GetWindowSize(m_window, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {1, 1};
    return {static_cast<float>(pw) / ww, static_cast<float>(ph) / wh};
}

WindowSize Display::windowSize() const {
    if (!m_window) return {m_target->w, m_target->h};
    // Full screen, the window is kept as it was before.
    if (isFullscreen()) return m_windowedSize;
    WindowSize s;
    SDL_GetWindowSize(m_window, &s.width, &s.height);
    SDL_GetWindowPosition(m_window, &s.x, &s.y);
    s.placed = true;
    return s;
}

bool Display::isFullscreen() const {
    // SDL's desktop full-screen mask includes the plain full-screen bit, so either mode counts.
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Display::toggleFullscreen() {
    if (!m_window) return;
    if (!isFullscreen()) {
        // Saved before the switch, because once the window is full screen windowSize() returns
        // this copy.
        m_windowedSize = windowSize();
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(m_window, 0);
    }
}

}  // namespace okey
