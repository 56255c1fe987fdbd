#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace okey {

// One art file's bytes, shareable with a rasterising thread.
struct ArtSource {
    std::shared_ptr<const std::vector<char>> bytes;  // null when there is no such art
    bool svg = false;
};

// Decodes the art into a new surface the caller frees, or null when it is not an image.
// An SVG is rasterised at the size asked for, so it stays sharp at any scale; a PNG comes at its
// own size. Safe on any thread.
SDL_Surface* rasterizeArt(const ArtSource& source, int width, int height);

// The SVG document with its frame set to `width` x `height` pixels, its view box stretched over
// that without keeping proportions; empty when the root element cannot be read.
std::string svgStretchedTo(std::string_view svg, int width, int height);

// The art under the asset folder: "art/tile" is art/tile.svg, else art/tile.png. Files are read
// once.
class ArtFiles {
  public:
    explicit ArtFiles(std::filesystem::path assetDir) : m_assetDir(std::move(assetDir)) {}

    const ArtSource& source(std::string_view key);
    SDL_Surface* load(std::string_view key, int width, int height) {
        return rasterizeArt(source(key), width, height);
    }
    bool isVector(std::string_view key) { return source(key).svg; }

  private:
    std::filesystem::path m_assetDir;
    std::map<std::string, ArtSource, std::less<>> m_files;
};

}  // namespace okey
