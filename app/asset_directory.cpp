#include "app/asset_directory.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace okey {

std::string assetDirectory() {
    if (const char* env = std::getenv("OKEY_ASSETS"); env && *env) return env;
    // Found from where the program is, so an installed copy needs no path of the machine that
    // built it, and a moved prefix (/usr/local, /opt/okey) works as well.
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    if (base) {
        const auto beside = std::filesystem::path(base.get()) / ".." / "share" / "okey";
        std::error_code ec;
        if (std::filesystem::is_directory(beside, ec))
            return std::filesystem::weakly_canonical(beside, ec).string();
    }
    return "assets";
}

}  // namespace okey
