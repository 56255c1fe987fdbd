#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/revision.h"
#include "platform/scene/transform.h"

namespace okey {

class Node;
class NodeHandle;
class NodeRemap;
class Scene;

// A part of a node's behaviour or look (image, label, button, canvas group, game behaviours...).
// Components are deep-copied by instantiate(), so each one can clone itself.
class Component {
  public:
    Component() = default;
    Component(const Component& other) : m_enabled(other.m_enabled) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Node* node() const { return m_node; }
    virtual std::unique_ptr<Component> clone() const = 0;
    // Called once the component sits on its node (also on a clone's new node, once the whole
    // copied subtree exists and its references were remapped).
    virtual void attached() {}
    // After instantiate(): a reference to a node inside the copied template must now point at the
    // matching node of the copy (a scroll view's content, a toggle's group...).
    virtual void remapReferences(const NodeRemap&) {}
    // Once per frame while the node is active in the hierarchy and the component enabled.
    virtual void update(float /*dt*/) {}
    // The node's list of children, or a child's activity or size, changed.
    virtual void childrenChanged() {}

    // A disabled component gets no pointer events and no update().
    bool enabled() const { return m_enabled; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;

  protected:
    // For a setter whose change shows in the picture: only a node that can be seen now makes
    // a new frame; showing it later draws it as it is then.
    void markChanged() const;

  private:
    friend class Node;
    Node* m_node = nullptr;
    bool m_enabled = true;
};

// A weak reference to a node: safe to test and to keep after the node was destroyed.
class NodeHandle {
  public:
    NodeHandle() = default;
    explicit NodeHandle(const std::shared_ptr<Node>& n) : m_node(n) {}
    explicit NodeHandle(Node* n);  // a null pointer gives an empty handle
    Node* get() const;
    explicit operator bool() const { return get() != nullptr; }
    Node* operator->() const { return get(); }
    friend bool operator==(const NodeHandle& a, const NodeHandle& b) { return a.get() == b.get(); }

  private:
    std::weak_ptr<Node> m_node;
};

// Maps nodes of a template to their copies during instantiate(); other nodes map to themselves.
class NodeRemap {
  public:
    Node* operator()(Node* original) const;
    NodeHandle operator()(const NodeHandle& original) const;

  private:
    friend class Node;
    std::unordered_map<const Node*, Node*> m_copies;
};

// One node of the retained scene tree. Position is the node's pivot relative to its parent's
// pivot, in the parent's canvas units (y up); size is in the node's own units before scale.
// The node's local frame has its origin at the pivot, so its rectangle is rect().
class Node : public std::enable_shared_from_this<Node> {
  public:
    explicit Node(std::string name = {});
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name);

    // Tree.
    Node* parent() const { return m_parent; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    Node* child(int i) const;  // throws std::out_of_range for a bad index
    const std::vector<std::shared_ptr<Node>>& children() const { return m_children; }
    Node* find(std::string_view name) const;      // first descendant with that name, depth first
    Node* findPath(std::string_view path) const;  // "a/b/c" through children by name
    Node& addChild(std::string name);
    // Null means the canvas (the scene's root). Keeping the world position also keeps the world
    // rotation and scale. Throws std::invalid_argument for a parent inside this node's subtree.
    void setParent(Node* parent, bool keepWorldPosition = true);
    bool isDescendantOf(const Node& ancestor) const;  // strictly below it
    int siblingIndex() const;                         // 0 for a node without parent
    void setSiblingIndex(int index);                  // clamped to the sibling range
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    bool isDestroyed() const { return m_destroyed; }
    NodeHandle handle() { return NodeHandle(shared_from_this()); }
    Scene* scene() const;  // the scene whose root this node hangs under, or null

    // Activity.
    bool active() const { return m_active; }
    void setActive(bool active);
    bool activeInHierarchy() const;
    // Active in the hierarchy and under no enabled canvas group (its own included) at alpha 0:
    // what it draws can be seen.
    bool visibleInHierarchy() const;
    // A decorative subtree's changes are marked as decoration (see revision.h): its motion may
    // be drawn at a lower rate. Copied by instantiate().
    bool decorative() const { return m_decorative; }
    void setDecorative(bool decorative) { m_decorative = decorative; }

    // Transform.
    Vec3 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vec3 p);
    Vec3 position() const;  // world position (canvas units of the root)
    void setPosition(Vec3 world);
    Vec2 size() const { return m_size; }
    void setSize(Vec2 s);
    Vec2 pivot() const { return m_pivot; }  // 0..1 in the node's rectangle; 0.5 = centre
    void setPivot(Vec2 p);
    Vec3 localScale() const { return m_localScale; }
    void setLocalScale(Vec3 s);
    float rotationZ() const { return m_rotationZ; }  // degrees, counter-clockwise
    void setRotationZ(float degrees);
    float worldRotationZ() const;
    Vec3 lossyScale() const;

    Rect rect() const;               // in local units around the pivot
    Affine2 localTransform() const;  // local frame -> parent's local frame
    Affine2 worldTransform() const;  // local frame -> root canvas units
    Vec2 localToWorld(Vec2 local) const { return worldTransform().apply(local); }
    Vec2 worldToLocal(Vec2 world) const;
    bool containsWorldPoint(Vec2 world) const;

    // Components.
    template <class T>
    T* get() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getInChildren() const;  // this node first, then descendants depth first (active or not)
    template <class T>
    T* getInParent() const;  // this node first, then its ancestors
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    void attach(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  private:
    friend class Component;
    // Marks a change of this node's picture: as the scene's when it can be seen, as decoration's
    // when it lies in a decorative subtree, not at all when it is hidden.
    void markChangedIfShown() const;
    friend class Scene;
    void notifyChildrenChanged();
    void markDestroyed();
    std::shared_ptr<Node> detachFromParent();
    void insertChild(std::shared_ptr<Node> child, int index);
    // Deep copy without calling attached(); fills `remap` with template -> copy.
    std::shared_ptr<Node> cloneTree(NodeRemap& remap) const;
    void finishClone(const NodeRemap& remap);

    std::string m_name;
    Node* m_parent = nullptr;
    Scene* m_scene = nullptr;  // set on the root only
    std::vector<std::shared_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_active = true;
    bool m_destroyed = false;
    bool m_decorative = false;
    Vec3 m_localPosition;
    Vec2 m_size{100, 100};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec3 m_localScale{1, 1, 1};
    float m_rotationZ = 0;
};

template <class T>
T* Node::getInChildren() const {
    if (auto* t = get<T>()) return t;
    for (auto& c : m_children)
        if (auto* t = c->getInChildren<T>()) return t;
    return nullptr;
}

template <class T>
T* Node::getInParent() const {
    for (const Node* n = this; n; n = n->parent())
        if (auto* t = n->get<T>()) return t;
    return nullptr;
}

inline Node* NodeHandle::get() const {
    auto p = m_node.lock();
    return p && !p->isDestroyed() ? p.get() : nullptr;
}

}  // namespace okey
