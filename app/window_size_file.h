#pragma once

#include <optional>
#include <string>

namespace okey {

struct WindowSize {
    int width = 1280;
    int height = 720;
    // Where its top left corner was on the desktop; without a place the window is centred.
    bool placed = false;
    int x = 0;
    int y = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window's last size and place, kept as "W H X Y" in a small file of the settings folder (a
// file of an older run holds "W H" alone). A missing, unreadable or absurd file yields nothing,
// and the window starts at its default size.
std::optional<WindowSize> loadWindowSize(const std::string& settingsDir);
bool saveWindowSize(const std::string& settingsDir, WindowSize size);

}  // namespace okey
