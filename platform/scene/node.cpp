/*
 * Keeps a tree of nodes in which parents own their children through shared pointers and children
 * point back with a raw m_parent. World position, rotation, scale and visibility are not cached
 * but worked out by walking up the parents. Setters compare first, store the value, then mark a
 * change if the node can be seen; changes to children, their size or activity also reach the
 * parent's components through childrenChanged(). Copying takes two steps: cloneTree() builds the
 * copy and fills the remap, then finishClone() redirects references and calls attached().
 */
#include "platform/scene/node.h"

#include <algorithm>
#include <stdexcept>

#include "platform/scene/canvas_group.h"
#include "platform/scene/scene.h"

namespace okey {

void Component::setEnabled(bool e) {
    if (m_enabled == e) return;
    m_enabled = e;
    markChanged();
}

void Component::markChanged() const {
    if (m_node) m_node->markChangedIfShown();
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_node && m_node->activeInHierarchy();
}

NodeHandle::NodeHandle(Node* n) {
    // weak_from_this() is empty for a node that no shared_ptr owns, and so is the handle then.
    if (n) m_node = n->weak_from_this();
}

Node* NodeRemap::operator()(Node* original) const {
    auto it = m_copies.find(original);
    return it == m_copies.end() ? original : it->second;
}

NodeHandle NodeRemap::operator()(const NodeHandle& original) const {
    // Goes through get(), so a handle to a destroyed node comes out empty.
    return NodeHandle((*this)(original.get()));
}

Node::Node(std::string name) : m_name(std::move(name)) {}

Node::~Node() {
    // A child held by another shared_ptr can outlive this node, and its raw parent pointer would
    // dangle.
    for (auto& c : m_children)
        if (c->m_parent == this) c->m_parent = nullptr;
}

void Node::setName(std::string name) {
    m_name = std::move(name);
}

Node* Node::child(int i) const {
    if (i < 0 || i >= childCount())
        throw std::out_of_range("node \"" + m_name + "\" has no child " + std::to_string(i));
    return m_children[static_cast<size_t>(i)].get();
}

// Each child is tested before its own subtree, and that subtree before the next sibling. The node
// itself is not tested.
Node* Node::find(std::string_view name) const {
    for (auto& c : m_children) {
        if (c->m_name == name) return c.get();
        if (auto* found = c->find(name)) return found;
    }
    return nullptr;
}

// Empty steps are skipped, so "a//b" equals "a/b" and an empty path gives this node. Among
// siblings of one name only the first is followed, even if the rest of the path exists only under
// another.
Node* Node::findPath(std::string_view path) const {
    const Node* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const auto step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty()) continue;
        const Node* next = nullptr;
        for (auto& c : at->m_children)
            if (c->m_name == step) {
                next = c.get();
                break;
            }
        at = next;
    }
    return const_cast<Node*>(at);
}

Node& Node::addChild(std::string name) {
    auto c = std::make_shared<Node>(std::move(name));
    Node& ref = *c;
    insertChild(std::move(c), childCount());
    return ref;
}

// Does not remove the child from an earlier parent; setParent() detaches it first.
void Node::insertChild(std::shared_ptr<Node> child, int index) {
    child->m_parent = this;
    index = std::clamp(index, 0, childCount());
    m_children.insert(m_children.begin() + index, std::move(child));
    notifyChildrenChanged();
}

std::shared_ptr<Node> Node::detachFromParent() {
    // This strong reference keeps the node alive once the parent's list lets go of it. The caller
    // must hold the result, or the node may be deleted.
    std::shared_ptr<Node> self = weak_from_this().lock();
    if (!m_parent) return self;
    Node* old = m_parent;
    auto& siblings = old->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::shared_ptr<Node>& s) { return s.get() == this; });
    if (it != siblings.end()) {
        self = *it;
        siblings.erase(it);
    }
    m_parent = nullptr;
    old->notifyChildrenChanged();
    return self;
}

bool Node::isDescendantOf(const Node& ancestor) const {
    for (const Node* p = m_parent; p; p = p->m_parent)
        if (p == &ancestor) return true;
    return false;
}

void Node::setParent(Node* parent, bool keepWorldPosition) {
    // A late callback on a destroyed tile must not bring it back into the tree.
    if (m_destroyed) return;
    if (!parent) {
        Scene* s = scene();
        if (!s) throw std::invalid_argument("node \"" + m_name + "\" is in no scene");
        parent = &s->root();
    }
    // Tested before anything moves, so this throw leaves the tree as it was. It also catches the
    // root being hung under the null parent, which stands for the root itself.
    if (parent == this || parent->isDescendantOf(*this))
        throw std::invalid_argument("node \"" + m_name + "\" cannot hang under itself");
    if (parent == m_parent) return;

    // Read before detaching, because these values depend on the old chain of parents.
    const Vec3 worldPos = position();
    const float worldRot = worldRotationZ();
    const Vec3 worldScale = lossyScale();

    auto self = detachFromParent();
    if (!self) throw std::logic_error("node \"" + m_name + "\" is not owned by a shared_ptr");
    parent->insertChild(std::move(self), parent->childCount());

    if (keepWorldPosition) {
        const Vec3 ps = parent->lossyScale();
        auto keep = [](float world, float parentScale, float local) {
            // World scale 2 under a parent of scale 4 gives local 0.5. A parent scale of 0 cannot
            // be divided out, so the local scale stays.
            return parentScale != 0 ? world / parentScale : local;
        };
        m_localScale = {keep(worldScale.x, ps.x, m_localScale.x),
                        keep(worldScale.y, ps.y, m_localScale.y),
                        keep(worldScale.z, ps.z, m_localScale.z)};
        m_rotationZ = worldRot - parent->worldRotationZ();
        setPosition(worldPos);
    }
}

int Node::siblingIndex() const {
    if (!m_parent) return 0;
    auto& s = m_parent->m_children;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::setSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    const int from = siblingIndex();
    // The index is the final place, counted after the node is taken out: moving A to 2 in A B C D
    // gives B C A D.
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == index) return;
    auto self = s[static_cast<size_t>(from)];
    s.erase(s.begin() + from);
    s.insert(s.begin() + index, std::move(self));
    m_parent->notifyChildrenChanged();
}

void Node::setAsLastSibling() {
    if (m_parent) setSiblingIndex(m_parent->childCount() - 1);
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->m_parent) n = n->m_parent;
    return n->m_scene;
}

void Node::setActive(bool active) {
    // Asks about the parent because this node's own flag is off either before or after the switch,
    // and a test on the node would miss one direction.
    if (m_active == active) return;
    // Shown or hidden, the change is seen when the parent is.
    if (!m_parent || m_parent->visibleInHierarchy()) markSceneChanged();
    m_active = active;
    // Comes after the flag is set, so the parent's components see the new state.
    if (m_parent) m_parent->notifyChildrenChanged();
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_active || n->m_destroyed) return false;
    return true;
}

bool Node::visibleInHierarchy() const {
    for (const Node* n = this; n; n = n->m_parent) {
        if (!n->m_active || n->m_destroyed) return false;
        // An enabled group at alpha 0 hides its whole subtree, while activeInHierarchy() still
        // reports those nodes as active.
        for (const auto& c : n->m_components)
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get());
                g && g->enabled() && g->alpha() <= 0)
                return false;
    }
    return true;
}

// A node that is not drawn (it or a parent is hidden or fully transparent) can move without a
// new frame: showing it again marks the scene changed. A spinner left turning on a hidden screen
// then costs nothing.
void Node::markChangedIfShown() const {
    if (!visibleInHierarchy()) return;
    for (const Node* n = this; n; n = n->m_parent)
        if (n->m_decorative) return markDecorationChanged();
    markSceneChanged();
}

void Node::setLocalPosition(Vec3 p) {
    if (m_localPosition == p) return;
    m_localPosition = p;
    markChangedIfShown();
}

Vec3 Node::position() const {
    if (!m_parent) return m_localPosition;
    const Vec2 xy = m_parent->localToWorld({m_localPosition.x, m_localPosition.y});
    // The parent's rotation and scale act on x and y only; z is a plain sum up the chain.
    return {xy.x, xy.y, m_parent->position().z + m_localPosition.z};
}

void Node::setPosition(Vec3 world) {
    if (!m_parent) {
        setLocalPosition(world);
        return;
    }
    const Vec2 xy = m_parent->worldToLocal({world.x, world.y});
    setLocalPosition({xy.x, xy.y, world.z - m_parent->position().z});
}

void Node::setSize(Vec2 s) {
    if (m_size == s) return;
    m_size = s;
    markChangedIfShown();
    // A size change reaches the parent's components; position, pivot, scale and rotation changes
    // do not.
    if (m_parent) m_parent->notifyChildrenChanged();
}

void Node::setPivot(Vec2 p) {
    if (m_pivot == p) return;
    m_pivot = p;
    markChangedIfShown();
}

void Node::setLocalScale(Vec3 s) {
    if (m_localScale == s) return;
    m_localScale = s;
    markChangedIfShown();
}

void Node::setRotationZ(float degrees) {
    if (m_rotationZ == degrees) return;
    m_rotationZ = degrees;
    markChangedIfShown();
}

// Sums the degrees without wrapping, so 270 under 180 gives 450.
float Node::worldRotationZ() const {
    float r = 0;
    for (const Node* n = this; n; n = n->m_parent) r += n->m_rotationZ;
    return r;
}

// Multiplies axis by axis and ignores rotation, so under a rotated, unevenly scaled parent it only
// approximates the true shape.
Vec3 Node::lossyScale() const {
    Vec3 s{1, 1, 1};
    for (const Node* n = this; n; n = n->m_parent) {
        s.x *= n->m_localScale.x;
        s.y *= n->m_localScale.y;
        s.z *= n->m_localScale.z;
    }
    return s;
}

Rect Node::rect() const {
    // The pivot is the origin: width 100 with pivot 0.5 spans -50 to 50, with pivot 0 it spans 0
    // to 100.
    const Vec2 min{-m_pivot.x * m_size.x, -m_pivot.y * m_size.y};
    return {min, {min.x + m_size.x, min.y + m_size.y}};
}

Affine2 Node::localTransform() const {
    return Affine2::trs({m_localPosition.x, m_localPosition.y}, m_rotationZ,
                        {m_localScale.x, m_localScale.y});
}

Affine2 Node::worldTransform() const {
    Affine2 m = localTransform();
    // Order matters: the node's own transform applies first, then each parent's outward to the
    // root.
    for (const Node* p = m_parent; p; p = p->m_parent) m = m.then(p->localTransform());
    return m;
}

Vec2 Node::worldToLocal(Vec2 world) const {
    return worldTransform().inverse().apply(world);
}

bool Node::containsWorldPoint(Vec2 world) const {
    const Affine2 m = worldTransform();
    // A scale of 0 flattens the rectangle and has no inverse, so such a node contains no point.
    return m.invertible() && rect().contains(m.inverse().apply(world));
}

void Node::attach(std::unique_ptr<Component> c) {
    if (!c) return;
    c->m_node = this;
    Component& ref = *c;
    m_components.push_back(std::move(c));
    markChangedIfShown();
    // Last, so that attached() can already use node() and find the component through get().
    ref.attached();
}

void Node::notifyChildrenChanged() {
    markChangedIfShown();
    // By index: a callback may add components to this node.
    for (size_t i = 0; i < m_components.size(); ++i) m_components[i]->childrenChanged();
}

// Flags the whole subtree, so handles to these nodes read null from now on, even while a
// shared_ptr still keeps one alive.
void Node::markDestroyed() {
    m_destroyed = true;
    for (auto& c : m_children) c->markDestroyed();
}

std::shared_ptr<Node> Node::cloneTree(NodeRemap& remap) const {
    auto copy = std::make_shared<Node>(m_name);
    copy->m_active = m_active;
    copy->m_decorative = m_decorative;
    copy->m_localPosition = m_localPosition;
    copy->m_size = m_size;
    copy->m_pivot = m_pivot;
    copy->m_localScale = m_localScale;
    copy->m_rotationZ = m_rotationZ;
    remap.m_copies[this] = copy.get();
    for (auto& c : m_components) {
        auto cc = c->clone();
        // Links are set directly, not through attach() or insertChild(), so no callback runs on a
        // half-built copy whose references still point into the template.
        cc->m_node = copy.get();
        copy->m_components.push_back(std::move(cc));
    }
    for (auto& c : m_children) {
        auto cc = c->cloneTree(remap);
        cc->m_parent = copy.get();
        copy->m_children.push_back(std::move(cc));
    }
    return copy;
}

void Node::finishClone(const NodeRemap& remap) {
    // A lambda cannot name itself, so it receives itself as an argument to recurse.
    auto remapAll = [&remap](auto& self, Node& n) -> void {
        for (auto& c : n.m_components) c->remapReferences(remap);
        for (auto& c : n.m_children) self(self, *c);
    };
    auto attachAll = [](auto& self, Node& n) -> void {
        for (size_t i = 0; i < n.m_components.size(); ++i) n.m_components[i]->attached();
        for (size_t i = 0; i < n.m_children.size(); ++i) self(self, *n.m_children[i]);
    };
    // The whole subtree is remapped before the first attached() runs, since that call may follow a
    // reference to any node of the copy.
    remapAll(remapAll, *this);
    attachAll(attachAll, *this);
}

}  // namespace okey
