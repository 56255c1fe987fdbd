#include "app/render/art_files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace okey {

namespace {

bool safeKey(std::string_view key) {
    if (key.empty() || key.front() == '/') return false;
    for (const auto& part : std::filesystem::path(key))
        if (part == "..") return false;
    return true;
}

// The value of attribute `name` in an element's opening tag, or nothing.
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        const size_t eq = at + name.size();
        if (!starts || eq + 1 >= tag.size() || tag[eq] != '=') continue;
        const char quote = tag[eq + 1];
        if (quote != '"' && quote != '\'') continue;
        const size_t end = tag.find(quote, eq + 2);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(tag.substr(eq + 2, end - eq - 2));
    }
    return std::nullopt;
}

}  // namespace

std::string svgStretchedTo(std::string_view svg, int width, int height) {
    const size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return {};
    const size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return {};
    std::string_view tag = svg.substr(open + 4, close - open - 4);
    if (tag.ends_with("/")) return {};
    std::optional<std::string> viewBox = attribute(tag, "viewBox");
    if (!viewBox) {
        // Without a view box the drawing's own size is its frame.
        auto w = attribute(tag, "width"), h = attribute(tag, "height");
        if (!w || !h) return {};
        viewBox = "0 0 " + std::to_string(std::atof(w->c_str())) + " " +
                  std::to_string(std::atof(h->c_str()));
    }
    // The other attributes (the namespace...) stay; the frame is set anew.
    std::string kept;
    for (size_t at = 0; at < tag.size();) {
        while (at < tag.size() && std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
        const size_t eq = tag.find('=', at);
        if (eq == std::string_view::npos || eq + 1 >= tag.size()) break;
        const char quote = tag[eq + 1];
        const size_t end = tag.find(quote, eq + 2);
        if ((quote != '"' && quote != '\'') || end == std::string_view::npos) return {};
        const std::string_view name = tag.substr(at, eq - at);
        if (name != "width" && name != "height" && name != "viewBox" &&
            name != "preserveAspectRatio")
            kept += " " + std::string(tag.substr(at, end + 1 - at));
        at = end + 1;
    }
    std::string out(svg.substr(0, open));
    out += "<svg" + kept + " width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" viewBox=\"" + *viewBox + "\" preserveAspectRatio=\"none\">";
    out += svg.substr(close + 1);
    return out;
}

SDL_Surface* rasterizeArt(const ArtSource& source, int width, int height) {
    if (!source.bytes) return nullptr;
    const std::string_view bytes(source.bytes->data(), source.bytes->size());
    // SDL_image keeps a drawing's proportions; the picture is wanted exactly as large as the
    // rectangle it fills, so it is first stretched to that in the drawing itself.
    const std::string stretched =
        source.svg && width > 0 && height > 0 ? svgStretchedTo(bytes, width, height) : "";
    const std::string_view used = stretched.empty() ? bytes : std::string_view(stretched);
    SDL_RWops* rw = SDL_RWFromConstMem(used.data(), static_cast<int>(used.size()));
    SDL_Surface* s = source.svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    // Left in the format it was made in: the texture takes it in its own format as it copies it,
    // without a second whole picture held here meanwhile.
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
