#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/controller/functions_state.h"
#include "platform/scene/node.h"

namespace okey {

// What the code does with a bound node, checked when binding so that a layout that cannot serve
// fails at start-up and not at the first click.
enum class Needs {
    Node,
    Fading,      // a canvas group on the node (opacity fades, screens)
    Button,      // a button on the node
    Toggle,      // a toggle on the node
    Label,       // a label on the node or below it (a button's caption)
    Image,       // an image on the node
    Slider,      // a slider on the node or below it
    InputField,  // an input field on the node
    Buttons,     // a container whose children are buttons
    Dropdown,    // a dropdown on the node
    ScrollView,  // a scroll view on the node
};

// InLayout rows must be there. Pending rows belong to screens whose contents are still being
// laid out: when absent they are listed, and whatever needs them does nothing.
enum class Presence { InLayout, Pending };

// One node the controller reads. A path runs from the canvas; each step is a child's name,
// "#n" for child n (the order the code relies on), or "*Name" for the first node of that name
// anywhere below, for nodes whose place in their screen is the designer's choice.
struct NodeBinding {
    std::string_view field;
    std::string_view path;
    Needs needs;
    Presence presence;
    // The field that keeps the node; null for a node only read by position when wiring.
    NodeHandle& (*slot)(FunctionsState&);
};

class LayoutBindingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every node the controller binds.
std::span<const NodeBinding> nodeBindings();

// The node at `path` below `root`, or null.
Node* resolveLayoutPath(Node& root, std::string_view path);

// One node of a component that keeps its own fields (the staff panel, the gifts...): the
// node at `path`, checked like the rows above. Throws LayoutBindingError naming `field` and the
// path when it is missing or lacks what the code needs.
Node& bindNode(Node& root, std::string_view field, std::string_view path, Needs needs);

// Binds every row into `state`. Throws LayoutBindingError naming the path for an InLayout row
// that is missing and for any found node that lacks what the code needs; returns the Pending
// rows that are not in the layout yet, as "field (path)".
std::vector<std::string> bindNodes(Node& root, FunctionsState& state);

}  // namespace okey
