/*
 * Maps a tween's Vec3 onto the thing it moves. The factories choose a channel and fill in just the
 * pointers or functions that channel needs; read and write then switch on it. Both use the node
 * pointer without a check, so callers test alive() first.
 */
#include "platform/tween/tween_target.h"

#include <cmath>
#include <stdexcept>

namespace okey {

namespace {

// A rotation starts from the angle within one turn, so a spinner left at -360 after a run turns
// a full turn again on its next run to -360 instead of standing still.
float withinOneTurn(float degrees) {
    // fmod keeps the sign, so -90 stays -90 here and becomes 270 below, while 450 becomes 90.
    float a = std::fmod(degrees, 360.f);
    if (a < 0) a += 360;
    // A tiny negative angle plus 360 can round to exactly 360 in float, which is a whole turn and
    // so counts as 0.
    return a >= 360 ? 0 : a;
}

Vec3 merge(Vec3 current, Vec3 value, std::uint8_t axes) {
    if (axes & TweenTarget::X) current.x = value.x;
    if (axes & TweenTarget::Y) current.y = value.y;
    if (axes & TweenTarget::Z) current.z = value.z;
    return current;
}

}  // namespace

TweenTarget TweenTarget::transform(Node& node, Channel channel, std::uint8_t axes) {
    TweenTarget t;
    t.m_channel = channel;
    t.m_axes = axes;
    t.m_onNode = true;
    t.m_owner = node.weak_from_this();
    // weak_from_this gives an empty pointer for a node no shared_ptr holds; alive() would then
    // report it as gone from the start.
    if (t.m_owner.expired()) throw std::invalid_argument("tween of a node that nothing owns");
    t.m_node = &node;
    return t;
}

TweenTarget TweenTarget::component(Component& component, ComponentGetter get, ComponentSetter set) {
    if (!component.node()) throw std::invalid_argument("tween of a component that has no node");
    TweenTarget t = transform(*component.node(), Channel::ComponentValue);
    // alive() follows the node alone, so the component must last as long as its node.
    t.m_component = &component;
    t.m_get = get;
    t.m_set = set;
    return t;
}

TweenTarget TweenTarget::setter(std::function<void(Vec3)> set, bool scalar) {
    TweenTarget t;
    t.m_scalarSetter = scalar;
    t.m_channel = Channel::Setter;
    t.m_setter = std::move(set);
    return t;
}

bool TweenTarget::isScalar() const {
    return m_scalarSetter || m_channel == Channel::RotationZ ||
           m_channel == Channel::ComponentValue;
}

Vec3 TweenTarget::read() const {
    Node* n = m_node;
    switch (m_channel) {
        case Channel::LocalPosition:
            return n->localPosition();
        case Channel::Position:
            return n->position();
        case Channel::LocalScale:
            return n->localScale();
        case Channel::RotationZ:
            return {withinOneTurn(n->rotationZ()), 0, 0};
        case Channel::ComponentValue:
            return {m_get(*m_component), 0, 0};
        case Channel::None:
        case Channel::Setter:
            break;
    }
    return {};
}

void TweenTarget::write(Vec3 value) {
    Node* n = m_node;
    switch (m_channel) {
        case Channel::LocalPosition:
            // The other axes are read afresh at each write, so two tweens can move x and y of one
            // node at the same time.
            n->setLocalPosition(m_axes == AllAxes ? value
                                                  : merge(n->localPosition(), value, m_axes));
            break;
        case Channel::Position:
            n->setPosition(m_axes == AllAxes ? value : merge(n->position(), value, m_axes));
            break;
        case Channel::LocalScale:
            n->setLocalScale(m_axes == AllAxes ? value : merge(n->localScale(), value, m_axes));
            break;
        case Channel::RotationZ:
            // Written without wrapping, so a spin to -360 passes through the whole turn; only
            // read() brings the angle into one turn.
            n->setRotationZ(value.x);
            break;
        case Channel::ComponentValue:
            m_set(*m_component, value.x);
            break;
        case Channel::Setter:
            if (m_setter) m_setter(value);
            break;
        case Channel::None:
            break;
    }
}

}  // namespace okey
