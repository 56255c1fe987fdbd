#pragma once

#include <optional>
#include <string>
#include <vector>

namespace okey {

// The face files used for all text: regular and bold, with every Turkish letter (ç ğ ı İ ö ş ü).
struct FontFiles {
    std::string regular;
    std::string bold;
};

// Noto Sans first, DejaVu Sans as a fallback; the first family whose regular face exists wins
// (a missing bold face falls back to the regular one). Empty when none is installed.
std::optional<FontFiles> findFontFiles(const std::vector<std::string>& searchDirs = {
                                           "/usr/share/fonts/truetype/noto",
                                           "/usr/share/fonts/truetype/dejavu",
                                           "/usr/local/share/fonts"});

}  // namespace okey
