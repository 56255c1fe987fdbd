#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/scene/math.h"
#include "platform/scene/node.h"

namespace okey {

// What a tween writes: a transform channel of a node, one float of a component on a node, or a
// caller's setter. Values travel as Vec3; single numbers use x. A target on a node is alive while
// the node is (tweens on destroyed nodes end by themselves).
class TweenTarget {
  public:
    enum class Channel : std::uint8_t {
        None,
        LocalPosition,
        Position,
        LocalScale,
        RotationZ,
        ComponentValue,
        Setter
    };
    // Which of x, y, z a transform tween writes (a slide along one axis keeps the others).
    enum Axes : std::uint8_t { X = 1, Y = 2, Z = 4, AllAxes = 7 };

    using ComponentGetter = float (*)(const Component&);
    using ComponentSetter = void (*)(Component&, float);

    static TweenTarget none() { return {}; }
    // Both throw std::invalid_argument for a node that no scene owns (not held by a shared_ptr)
    // or a component that sits on no node.
    static TweenTarget transform(Node& node, Channel channel, std::uint8_t axes = AllAxes);
    static TweenTarget component(Component& component, ComponentGetter get, ComponentSetter set);
    static TweenTarget setter(std::function<void(Vec3)> set, bool scalar);

    Channel channel() const { return m_channel; }
    bool isScalar() const;
    bool canRead() const { return m_channel != Channel::None && m_channel != Channel::Setter; }
    bool alive() const { return !m_onNode || (!m_owner.expired() && !m_node->isDestroyed()); }
    Node* node() const { return alive() ? m_node : nullptr; }

    // Only while alive().
    Vec3 read() const;
    void write(Vec3 value);

    void releaseSetter() { m_setter = nullptr; }

  private:
    Channel m_channel = Channel::None;
    std::uint8_t m_axes = AllAxes;
    bool m_scalarSetter = false;
    bool m_onNode = false;
    // Everything runs on the UI thread, so while the owner has not expired the raw pointer is
    // good; testing expiry is a plain load, where locking a handle costs two atomic operations
    // per tween and frame.
    std::weak_ptr<Node> m_owner;
    Node* m_node = nullptr;
    Component* m_component = nullptr;
    ComponentGetter m_get = nullptr;
    ComponentSetter m_set = nullptr;
    std::function<void(Vec3)> m_setter;
};

}  // namespace okey
