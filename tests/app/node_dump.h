#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <string>
#include <string_view>
#include <utility>

namespace okey::testing {

// Readers of a node as the automation channel's "dump" gives it; a missing field reads as empty.

// The first node named `name` in a dumped tree, depth first; null when there is none.
const boost::json::object* findNamed(const boost::json::object& tree, std::string_view name);
const boost::json::array& childrenOf(const boost::json::object& node);
bool isShown(const boost::json::object& node);  // active in the hierarchy
std::string textOf(const boost::json::object& node);
// [x, y] of "local" or "world".
std::pair<double, double> positionOf(const boost::json::object& node, const char* which);

}  // namespace okey::testing
