#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/scene/node.h"

namespace okey::ui {

// A path from a node through its subtree, as the layout and the code that binds to it write it:
// child names joined by "/", "#n" for child n (where the code relies on child order), ".." for
// the parent, "." for the node itself. "DisconPanel/#1" is the disconnection panel's second child.
Node* findByPath(Node& from, std::string_view path);

// For binding at start-up: throws std::runtime_error naming the path when the layout lacks it.
Node& requireNode(Node& from, std::string_view path);

template <class T>
T& requireComponent(Node& from, std::string_view path, std::string_view componentName) {
    if (T* c = requireNode(from, path).template get<T>()) return *c;
    throw std::runtime_error("the layout's node at '" + std::string(path) + "' has no " +
                             std::string(componentName));
}

}  // namespace okey::ui
