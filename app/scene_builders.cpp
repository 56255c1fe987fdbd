/*
 * Builds scene nodes in code, each with one component for a picture or a line of text. Both
 * builders first place a sized child under the parent, then add and fill the component. The
 * returned reference is to a node held by the parent, so callers can go on adjusting it.
 */
#include "app/scene_builders.h"

#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"

namespace okey {

namespace {

Node& addPlaced(Node& parent, const std::string& name, Vec2 size, Vec3 at) {
    Node& n = parent.addChild(name);
    n.setSize(size);
    n.setLocalPosition(at);
    return n;
}

}  // namespace

Node& addImageNode(Node& parent, const std::string& name, const std::string& sprite, Vec2 size,
                   Vec3 at, Color color) {
    Node& n = addPlaced(parent, name, size, at);
    Image& image = n.add<Image>();
    image.setSprite(sprite);
    image.setColor(color);
    return n;
}

Node& addLabelNode(Node& parent, const std::string& name, const std::string& text, float fontSize,
                   Vec2 box, Vec3 at, Color color) {
    Node& n = addPlaced(parent, name, box, at);
    Label& label = n.add<Label>();
    label.setText(text);
    label.setFontSize(fontSize);
    label.setColor(color);
    return n;
}

}  // namespace okey
