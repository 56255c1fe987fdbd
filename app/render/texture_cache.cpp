#include "app/render/texture_cache.h"

#include <SDL.h>

namespace okey {

std::optional<CachedTexture> TextureCache::find(const std::string& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::nullopt;
    it->second.lastUsed = m_now;
    return it->second.texture;
}

void TextureCache::put(const std::string& key, CachedTexture t) {
    auto& e = m_entries[key];
    if (e.texture.texture && e.texture.texture != t.texture) SDL_DestroyTexture(e.texture.texture);
    e.texture = t;
    e.lastUsed = m_now;
}

void TextureCache::sweep(double now, double keepSeconds,
                         const std::function<bool(std::uint64_t)>& inUse,
                         const std::function<void(const std::string&)>& gone) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const Entry& e = it->second;
        if (now - e.lastUsed > keepSeconds && !(e.texture.texture && inUse(e.texture.serial))) {
            if (e.texture.texture) SDL_DestroyTexture(e.texture.texture);
            if (gone) gone(it->first);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::clear() {
    for (auto& [key, e] : m_entries)
        if (e.texture.texture) SDL_DestroyTexture(e.texture.texture);
    m_entries.clear();
}

}  // namespace okey
