#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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
    // A picture whose columns [bandStart, bandEnd) are all alike (a wide panel whose gradient
    // runs down) holds only bandTile of them: the texture is bandStart + bandTile + (width -
    // bandEnd) wide, and the band is drawn by repeating that tile. 0: the whole picture.
    int bandStart = 0, bandEnd = 0, bandTile = 0;
    std::uint64_t serial = 0;  // tells textures apart, also one made again at a freed address
};

// Textures by key (what was rasterised and at which pixel size). A texture that nothing drew for
// a while is freed, so sizes passed through during an animation and the pictures of a screen
// that went do not pile up.
class TextureCache {
  public:
    TextureCache() = default;
    ~TextureCache() { clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The time that find() and put() stamp on what they touch, in seconds.
    void setNow(double now) { m_now = now; }
    // Nothing when absent; a remembered failure comes back as a null texture.
    std::optional<CachedTexture> find(const std::string& key);
    // Takes ownership; a null texture is remembered too, so a missing file is not retried.
    void put(const std::string& key, CachedTexture t);
    // Of what the frame on the screen does not show (`inUse` tells), frees what was last touched
    // more than `keepSeconds` before `now`; then, of what the latest frame did not touch either,
    // the least recently touched while that holds more than `spareBytes`. Calls `gone` with each
    // key freed.
    void sweep(double now, double keepSeconds, long long spareBytes,
               const std::function<bool(std::uint64_t)>& inUse,
               const std::function<void(const std::string&)>& gone = {});
    void clear();
    int size() const { return static_cast<int>(m_entries.size()); }
    // What the textures hold, in bytes of pixels.
    long long bytes() const;

  private:
    struct Entry {
        CachedTexture texture;
        double lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> m_entries;
    double m_now = 0;
};

}  // namespace okey
