#include "platform/scene/scene.h"

#include <algorithm>

namespace okey {

Scene::Scene() : m_root(std::make_shared<Node>("Canvas")) {
    m_root->m_scene = this;
    m_root->setSize({kCanvasWidth, kCanvasHeight});
    m_events = std::make_unique<EventSystem>(*m_root);
}

Scene::~Scene() {
    m_root->m_scene = nullptr;
}

Node& Scene::instantiate(const Node& tmpl, Node& parent) {
    NodeRemap remap;
    auto copy = tmpl.cloneTree(remap);
    Node& ref = *copy;
    parent.insertChild(std::move(copy), parent.childCount());
    ref.finishClone(remap);
    return ref;
}

void Scene::destroy(Node& node) {
    if (&node == m_root.get() || node.isDestroyed()) return;
    // Taking it from its parent marks the change when the parent is seen.
    auto keep = node.detachFromParent();
    node.markDestroyed();
    if (keep) m_graveyard.push_back(std::move(keep));
}

void Scene::collectGarbage() {
    // Freeing a node can run component destructors that destroy more nodes; take them in turns.
    while (!m_graveyard.empty()) {
        auto batch = std::move(m_graveyard);
        m_graveyard.clear();
        batch.clear();
    }
}

void Scene::update(float dt) {
    // Plain pointers are safe for the pass: a node destroyed during it stays in the graveyard
    // until collectGarbage(). Only nodes with components have anything to update.
    std::vector<Node*>& order = m_updateOrder;
    order.clear();
    auto collect = [&order](auto& self, Node& n) -> void {
        if (!n.active()) return;
        if (!n.components().empty()) order.push_back(&n);
        for (auto& c : n.children()) self(self, *c);
    };
    collect(collect, *m_root);
    for (Node* n : order) {
        if (n->isDestroyed() || !n->activeInHierarchy()) continue;
        // By index: an update may add components to its own node.
        for (size_t i = 0; i < n->components().size(); ++i) {
            Component* c = n->components()[i].get();
            if (c->enabled()) c->update(dt);
            if (n->isDestroyed() || !n->activeInHierarchy()) break;
        }
    }
}

}  // namespace okey
