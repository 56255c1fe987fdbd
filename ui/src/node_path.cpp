/*
 * Walks from a node along a path of parts split at "/", one step per part; findByPath gives null
 * when a part leads nowhere, requireNode throws instead.
 */
#include "ui/node_path.h"

#include <charconv>

namespace okey::ui {

namespace {

Node* step(Node& at, std::string_view part) {
    if (part == ".") return &at;
    if (part == "..") return at.parent();
    if (part.starts_with('#')) {
        int index = -1;
        const char* end = part.data() + part.size();
        auto [stop, ec] = std::from_chars(part.data() + 1, end, index);
        // The number must fill the whole part and be a valid index: with three children "#2" is
        // the last, while "#3" and "#2x" give null.
        if (ec != std::errc() || stop != end || index < 0 || index >= at.childCount())
            return nullptr;
        return at.child(index);
    }
    for (const auto& c : at.children())
        if (c->name() == part) return c.get();
    return nullptr;
}

}  // namespace

Node* findByPath(Node& from, std::string_view path) {
    Node* at = &from;
    // An empty path gives the start node itself.
    while (at && !path.empty()) {
        const auto slash = path.find('/');
        at = step(*at, path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

Node& requireNode(Node& from, std::string_view path) {
    if (Node* n = findByPath(from, path)) return *n;
    throw std::runtime_error("the layout has no node at '" + std::string(path) + "'");
}

}  // namespace okey::ui
