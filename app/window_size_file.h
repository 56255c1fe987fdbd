#pragma once

#include <optional>
#include <string>

namespace okey {

struct WindowSize {
    int width = 1280;
    int height = 720;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window's last size, kept as "W H" in a small file of the settings folder. A missing,
// unreadable or absurd file yields nothing, and the window starts at its default size.
std::optional<WindowSize> loadWindowSize(const std::string& settingsDir);
bool saveWindowSize(const std::string& settingsDir, WindowSize size);

}  // namespace okey
