#include "app/render/art_files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>

namespace okey {

namespace {

bool safeKey(std::string_view key) {
    if (key.empty() || key.front() == '/') return false;
    for (const auto& part : std::filesystem::path(key))
        if (part == "..") return false;
    return true;
}

}  // namespace

SDL_Surface* rasterizeArt(const ArtSource& source, int width, int height) {
    if (!source.bytes) return nullptr;
    SDL_RWops* rw =
        SDL_RWFromConstMem(source.bytes->data(), static_cast<int>(source.bytes->size()));
    SDL_Surface* s = source.svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    return s;
}

const ArtSource& ArtFiles::source(std::string_view key) {
    if (auto it = m_files.find(key); it != m_files.end()) return it->second;
    ArtSource f;
    if (safeKey(key)) {
        for (const char* ext : {".svg", ".png"}) {
            std::ifstream in(m_assetDir / (std::string(key) + ext), std::ios::binary);
            if (!in) continue;
            f.bytes = std::make_shared<const std::vector<char>>(std::istreambuf_iterator<char>(in),
                                                                std::istreambuf_iterator<char>());
            f.svg = std::string_view(ext) == ".svg";
            break;
        }
    }
    if (!f.bytes) SDL_Log("okey: no art for sprite \"%.*s\"", int(key.size()), key.data());
    return m_files.emplace(std::string(key), std::move(f)).first->second;
}

}  // namespace okey
