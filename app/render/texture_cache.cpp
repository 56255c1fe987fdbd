#include "app/render/texture_cache.h"

#include <SDL.h>

namespace okey {

std::optional<CachedTexture> TextureCache::find(const std::string& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::nullopt;
    it->second.lastUsed = m_frame;
    return it->second.texture;
}

void TextureCache::put(const std::string& key, CachedTexture t) {
    auto& e = m_entries[key];
    if (e.texture.texture && e.texture.texture != t.texture) SDL_DestroyTexture(e.texture.texture);
    e.texture = t;
    e.lastUsed = m_frame;
}

void TextureCache::endFrame() {
    ++m_frame;
    // Sweeping every frame would cost a walk of the whole map; every 30 frames is plenty.
    if (m_frame % 30 != 0) return;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (m_frame - it->second.lastUsed > static_cast<std::uint64_t>(m_framesToKeep)) {
            if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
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
