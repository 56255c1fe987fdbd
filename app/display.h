#pragma once

#include <string>

#include "app/window_size_file.h"
#include "platform/scene/math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace okey {

// Where frames go: a resizable high-DPI window with a renderer, or, headless, a software
// renderer drawing into a 1920 x 1080 picture in memory.
class Display {
  public:
    // Throws std::runtime_error naming what SDL refused.
    static Display windowed(WindowSize size);
    static Display headless(int width = 1920, int height = 1080);
    ~Display();
    Display(Display&& other) noexcept;
    Display& operator=(Display&&) = delete;
    Display(const Display&) = delete;

    SDL_Renderer* renderer() const { return m_renderer; }
    SDL_Window* window() const { return m_window; }
    // Headless, the picture the software renderer draws into (it keeps its pixels between
    // frames); null for a window.
    SDL_Surface* frame() const { return m_target; }
    bool isHeadless() const { return m_window == nullptr; }

    void present();
    // Writes what was drawn since the last present as PNG; false with a reason on failure.
    bool savePng(const std::string& file, std::string& error);
    // Renderer pixels per window coordinate (2 on a doubled high-DPI screen).
    Vec2 pixelsPerPoint() const;
    // The window's size and place on the desktop; full screen, those it had before.
    WindowSize windowSize() const;
    bool isFullscreen() const;
    // Full screen on the window's desktop, or back to the window as it was.
    void toggleFullscreen();

  private:
    Display() = default;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_target = nullptr;  // headless only
    WindowSize m_windowedSize;
};

}  // namespace okey
