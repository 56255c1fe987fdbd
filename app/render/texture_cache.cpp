#include "app/render/texture_cache.h"

#include <SDL.h>

#include <algorithm>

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

namespace {

long long bytesOf(const CachedTexture& t) {
    if (!t.texture) return 0;
    return t.uniform ? 4 : static_cast<long long>(t.width) * t.height * 4;
}

}  // namespace

long long TextureCache::bytes() const {
    long long total = 0;
    for (const auto& [key, e] : m_entries) total += bytesOf(e.texture);
    return total;
}

void TextureCache::sweep(double now, double keepSeconds, long long budgetBytes,
                         const std::function<bool(std::uint64_t)>& inUse,
                         const std::function<void(const std::string&)>& gone) {
    auto free = [&](std::unordered_map<std::string, Entry>::iterator it) {
        if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
        if (gone) gone(it->first);
        return m_entries.erase(it);
    };
    auto shown = [&](const Entry& e) { return e.texture.texture && inUse(e.texture.serial); };
    long long total = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (now - it->second.lastUsed > keepSeconds && !shown(it->second)) {
            it = free(it);
        } else {
            total += bytesOf(it->second.texture);
            ++it;
        }
    }
    if (total <= budgetBytes) return;
    std::vector<std::pair<double, std::string>> byAge;
    for (const auto& [key, e] : m_entries)
        if (!shown(e) && bytesOf(e.texture) > 0) byAge.emplace_back(e.lastUsed, key);
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [lastUsed, key] : byAge) {
        if (total <= budgetBytes) break;
        auto it = m_entries.find(key);
        total -= bytesOf(it->second.texture);
        free(it);
    }
}

void TextureCache::clear() {
    for (auto& [key, e] : m_entries)
        if (e.texture.texture) SDL_DestroyTexture(e.texture.texture);
    m_entries.clear();
}

}  // namespace okey
