#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/scene/math.h"

struct SDL_Texture;

namespace okey {

struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    Vec2 unitSize;         // a text block's size in canvas units
    bool opaque = false;   // no pixel lets anything behind it show
    bool uniform = false;  // every pixel is uniformColor (a plain panel or overlay)
    Color uniformColor;
};

// Textures by key (what was rasterised and at which pixel size). A texture left unused for a
// while is freed, so sizes passed through during an animation do not pile up.
class TextureCache {
  public:
    explicit TextureCache(int framesToKeep = 90) : m_framesToKeep(framesToKeep) {}
    ~TextureCache() { clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Nothing when absent; a remembered failure comes back as a null texture.
    std::optional<CachedTexture> find(const std::string& key);
    // Takes ownership; a null texture is remembered too, so a missing file is not retried.
    void put(const std::string& key, CachedTexture t);
    void endFrame();
    void clear();
    int size() const { return static_cast<int>(m_entries.size()); }

  private:
    struct Entry {
        CachedTexture texture;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> m_entries;
    std::uint64_t m_frame = 0;
    int m_framesToKeep;
};

}  // namespace okey
