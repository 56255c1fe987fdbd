#pragma once

#include <boost/json/object.hpp>
#include <string>

namespace okey {
class Node;
}

namespace okey::automation {

// The node and its subtree as the automation channel reports them (positions in canvas units).
boost::json::object dumpNode(const Node& node);
// Names from the top of the tree down to the node, joined by "/"; a nameless root is left out.
std::string pathOf(const Node& node);

}  // namespace okey::automation
