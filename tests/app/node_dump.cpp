/*
 * Each reader checks that a field exists and has the expected kind before using it, and otherwise
 * returns an empty value. The tree search descends through the same child reader.
 */
#include "tests/app/node_dump.h"

namespace okey::testing {

namespace json = boost::json;

// The result points into `tree`, so it is good only while that tree lives unchanged.
const json::object* findNamed(const json::object& tree, std::string_view name) {
    if (const auto* n = tree.if_contains("name"); n && n->is_string() && n->as_string() == name)
        return &tree;
    for (const auto& child : childrenOf(tree)) {
        if (!child.is_object()) continue;
        if (const auto* found = findNamed(child.as_object(), name)) return found;
    }
    return nullptr;
}

const json::array& childrenOf(const json::object& node) {
    // Static because a reference is returned: the empty array must outlive the call.
    static const json::array none;
    const auto* children = node.if_contains("children");
    return children && children->is_array() ? children->as_array() : none;
}

bool isShown(const json::object& node) {
    const auto* v = node.if_contains("activeInHierarchy");
    return v && v->is_bool() && v->as_bool();
}

std::string textOf(const json::object& node) {
    const auto* v = node.if_contains("text");
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

std::pair<double, double> positionOf(const json::object& node, const char* which) {
    const auto* v = node.if_contains(which);
    // A missing position reads as {0, 0}, the same as a node really at the origin.
    if (!v || !v->is_array() || v->as_array().size() < 2) return {0, 0};
    return {v->as_array()[0].to_number<double>(), v->as_array()[1].to_number<double>()};
}

}  // namespace okey::testing
