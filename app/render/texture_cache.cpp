/*
 * Owns the textures it is given and destroys them on replacement, sweep or clear. Lookups and
 * insertions stamp an entry with the current time, and the sweep relies on those stamps: one pass
 * drops entries that are too old and adds up the spare bytes, and a second runs only if that sum
 * is over the budget.
 */
#include "app/render/texture_cache.h"

#include <SDL.h>

#include <algorithm>
#include <tuple>

namespace okey {

std::optional<CachedTexture> TextureCache::find(const std::string& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::nullopt;
    it->second.lastUsed = m_now;
    return it->second.texture;
}

void TextureCache::put(const std::string& key, CachedTexture t) {
    auto& e = m_entries[key];
    // Putting the same texture back under its key must not destroy it, hence the comparison.
    if (e.texture.texture && e.texture.texture != t.texture) SDL_DestroyTexture(e.texture.texture);
    e.texture = t;
    e.lastUsed = m_now;
}

namespace {

long long bytesOf(const CachedTexture& t) {
    if (!t.texture) return 0;
    if (t.uniform) return 4;
    // A banded picture counts only the columns it holds: width 500 with a band from 100 to 400 and
    // a tile of 8 gives 500 - 300 + 8 = 208.
    const int held = t.bandTile > 0 ? t.width - (t.bandEnd - t.bandStart) + t.bandTile : t.width;
    return static_cast<long long>(held) * t.height * 4;
}

}  // namespace

void TextureCache::sweep(double now, double keepSeconds, long long spareBytes,
                         const std::function<bool(std::uint64_t)>& inUse,
                         const std::function<void(const std::string&)>& gone) {
    // The callback runs before the erase because the key it receives lives in the entry. The
    // returned iterator lets the first pass go on after a removal.
    auto free = [&](std::unordered_map<std::string, Entry>::iterator it) {
        if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
        if (gone) gone(it->first);
        return m_entries.erase(it);
    };
    auto shown = [&](const Entry& e) { return e.texture.texture && inUse(e.texture.serial); };
    // What the latest frame looked up, or what was made since, is wanted by the next frame.
    auto spareOne = [&](const Entry& e) { return !shown(e) && e.lastUsed < m_now; };
    long long spare = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (shown(it->second)) {
            ++it;
        } else if (now - it->second.lastUsed > keepSeconds) {
            it = free(it);
        } else {
            if (spareOne(it->second)) spare += bytesOf(it->second.texture);
            ++it;
        }
    }
    if (spare <= spareBytes) return;
    // Oldest first; of the same age (one screen's), the largest.
    std::vector<std::tuple<double, long long, std::string>> byAge;
    // Keys are copied because freeing changes the map. Remembered failures weigh nothing, so
    // removing them here would gain nothing; they leave by age alone. Sizes are negated so that an
    // ascending sort puts the larger of two equally old textures first.
    for (const auto& [key, e] : m_entries)
        if (spareOne(e) && bytesOf(e.texture) > 0)
            byAge.emplace_back(e.lastUsed, -bytesOf(e.texture), key);
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [lastUsed, size, key] : byAge) {
        if (spare <= spareBytes) break;
        auto it = m_entries.find(key);
        spare -= bytesOf(it->second.texture);
        free(it);
    }
}

long long TextureCache::bytes() const {
    long long sum = 0;
    for (const auto& [key, e] : m_entries) sum += bytesOf(e.texture);
    return sum;
}

void TextureCache::clear() {
    for (auto& [key, e] : m_entries)
        if (e.texture.texture) SDL_DestroyTexture(e.texture.texture);
    m_entries.clear();
}

}  // namespace okey
