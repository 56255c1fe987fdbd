#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace okey {

// The art under the asset folder: "art/tile" is art/tile.svg, else art/tile.png. Files are read
// once; an SVG is rasterised at the size asked for, so it stays sharp at any scale.
class ArtFiles {
  public:
    explicit ArtFiles(std::filesystem::path assetDir) : m_assetDir(std::move(assetDir)) {}

    // A new surface the caller frees, or null when there is no such art (or it is not an image).
    // A PNG comes at its own size; width and height only shape SVGs.
    SDL_Surface* load(std::string_view key, int width, int height);
    bool isVector(std::string_view key);

  private:
    struct File {
        std::vector<char> bytes;
        bool svg = false;
        bool found = false;
    };
    const File& file(std::string_view key);

    std::filesystem::path m_assetDir;
    std::map<std::string, File, std::less<>> m_files;
};

}  // namespace okey
