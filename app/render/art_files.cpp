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

const ArtFiles::File& ArtFiles::file(std::string_view key) {
    if (auto it = m_files.find(key); it != m_files.end()) return it->second;
    File f;
    if (safeKey(key)) {
        for (const char* ext : {".svg", ".png"}) {
            std::ifstream in(m_assetDir / (std::string(key) + ext), std::ios::binary);
            if (!in) continue;
            f.bytes.assign(std::istreambuf_iterator<char>(in), {});
            f.svg = std::string_view(ext) == ".svg";
            f.found = true;
            break;
        }
    }
    if (!f.found) SDL_Log("okey: no art for sprite \"%.*s\"", int(key.size()), key.data());
    return m_files.emplace(std::string(key), std::move(f)).first->second;
}

bool ArtFiles::isVector(std::string_view key) {
    return file(key).svg;
}

SDL_Surface* ArtFiles::load(std::string_view key, int width, int height) {
    const File& f = file(key);
    if (!f.found) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
    SDL_Surface* s = f.svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    return s;
}

}  // namespace okey
