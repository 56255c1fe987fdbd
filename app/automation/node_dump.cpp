/*
 * Turns a scene node and everything below it into one nested JSON object, and builds the
 * slash-joined name path that leads to a node. dumpNode recurses through the children, so the JSON
 * nests as deep as the subtree does. Floats pass through tidy on the way, directly or by way of
 * vec.
 */
#include "app/automation/node_dump.h"

#include <boost/json/array.hpp>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"
#include "platform/scene/selectable.h"

namespace okey::automation {

namespace {

// Float noise like 0.30000001 helps no reader of a dump, and whole numbers read as integers.
boost::json::value tidy(float v) {
    // Four decimals are kept: 0.30000001 becomes 3000.0001, rounds to 3000 and comes back as 0.3,
    // while 2.00001 ends as a whole 2.
    double d = std::round(static_cast<double>(v) * 10000) / 10000;
    // The bound keeps the cast within what int64 can hold. Infinity fails the bound and NaN fails
    // the equality, so both stay doubles.
    if (d == std::floor(d) && std::abs(d) < 1e15) return static_cast<std::int64_t>(d);
    return d;
}

boost::json::array vec(std::initializer_list<float> values) {
    boost::json::array a;
    for (float v : values) a.push_back(tidy(v));
    return a;
}

}  // namespace

boost::json::object dumpNode(const Node& node) {
    boost::json::object o;
    o["name"] = node.name();
    o["active"] = node.active();
    o["activeInHierarchy"] = node.activeInHierarchy();
    Vec3 local = node.localPosition();
    Vec3 world = node.position();
    Vec3 scale = node.localScale();
    o["local"] = vec({local.x, local.y, local.z});
    o["world"] = vec({world.x, world.y, world.z});
    o["size"] = vec({node.size().x, node.size().y});
    o["scale"] = vec({scale.x, scale.y, scale.z});
    o["rotation"] = tidy(node.rotationZ());
    o["alpha"] = tidy(effectiveAlpha(node));
    if (auto* label = node.get<Label>()) o["text"] = label->text();
    if (auto* image = node.get<Image>()) {
        Color c = image->color();
        o["color"] = vec({c.r, c.g, c.b, c.a});
        o["fill"] = tidy(image->fillAmount());
    }
    auto* widget = node.get<Selectable>();
    // A node without a Selectable has no state of its own to ask, so the answer comes from the
    // groups check alone.
    o["interactable"] = widget ? widget->isInteractable() : groupsAllowInteraction(node);
    o["childCount"] = node.childCount();
    boost::json::array children;
    for (const auto& c : node.children()) children.push_back(dumpNode(*c));
    o["children"] = std::move(children);
    return o;
}

std::string pathOf(const Node& node) {
    std::vector<const Node*> chain;
    for (const Node* n = &node; n; n = n->parent()) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Only the root is skipped for having no name; a nameless node further down still adds its
        // empty name, as in "A//B".
        if ((*it)->parent() == nullptr && (*it)->name().empty()) continue;
        if (!path.empty()) path += "/";
        path += (*it)->name();
    }
    return path;
}

}  // namespace okey::automation
