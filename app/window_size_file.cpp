/*
 * Reads and writes the window's size and optional place as one line of text, applying the same
 * range check both ways.
 */
#include "app/window_size_file.h"

#include <filesystem>
#include <fstream>

namespace okey {

namespace {
constexpr const char* kFileName = "window-size";
// Bounds on the corner are exclusive, at 1 << 20 = 1048576 either way; negative places are
// allowed.
bool plausible(WindowSize s) {
    constexpr int kFar = 1 << 20;
    return s.width >= 320 && s.height >= 200 && s.width <= 16384 && s.height <= 16384 &&
           s.x > -kFar && s.x < kFar && s.y > -kFar && s.y < kFar;
}
}  // namespace

std::optional<WindowSize> loadWindowSize(const std::string& settingsDir) {
    std::ifstream in(std::filesystem::path(settingsDir) / kFileName);
    WindowSize s;
    if (!(in >> s.width >> s.height)) return std::nullopt;
    // A missing or partial place drops both coordinates but keeps the size.
    if (in >> s.x >> s.y)
        s.placed = true;
    else
        s.x = s.y = 0;
    if (!plausible(s)) return std::nullopt;
    return s;
}

bool saveWindowSize(const std::string& settingsDir, WindowSize size) {
    if (!plausible(size)) return false;
    std::error_code ec;
    // Its error is not examined: if the folder is still missing, the file fails to open and the
    // result is false.
    std::filesystem::create_directories(settingsDir, ec);
    std::ofstream out(std::filesystem::path(settingsDir) / kFileName, std::ios::trunc);
    out << size.width << " " << size.height;
    if (size.placed) out << " " << size.x << " " << size.y;
    out << "\n";
    return static_cast<bool>(out);
}

}  // namespace okey
