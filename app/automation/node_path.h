#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace okey {
class Node;
}

namespace okey::automation {

// "A/B[1]/C": the first name is any node of the tree whose name is unique (or "Name[i]", the
// i-th such node in depth-first order), each next one a child of the one before; "[i]" picks the
// i-th of the children sharing that name. An error names the step that failed.
std::variant<Node*, std::string> resolveNodePath(Node& root, std::string_view path);

}  // namespace okey::automation
