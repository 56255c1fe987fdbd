#pragma once

#include <memory>
#include <utility>

#include "platform/scene/node.h"

namespace okey {

class FunctionsScript;
class Tweener;

// How a behaviour on a scene node reaches the controller: the controller leaves this link on the
// scene's root, and a tile's drag behaviour looks it up there when the player touches the tile.
// The link answers "no controller" once the controller is gone, so a late event reaches nothing.
class ControllerLink : public Component {
  public:
    ControllerLink(FunctionsScript& game, Tweener& tweener, std::weak_ptr<void> alive) {
        point(game, tweener, std::move(alive));
    }

    // A controller made later on the same scene takes the link over.
    void point(FunctionsScript& game, Tweener& tweener, std::weak_ptr<void> alive) {
        m_game = &game;
        m_tweener = &tweener;
        m_alive = std::move(alive);
    }

    std::unique_ptr<Component> clone() const override {
        return std::make_unique<ControllerLink>(*this);
    }

    FunctionsScript* game() const { return m_alive.expired() ? nullptr : m_game; }
    Tweener* tweener() const { return m_alive.expired() ? nullptr : m_tweener; }

    // The link on the root of the scene `n` hangs in, or null.
    static const ControllerLink* of(const Node& n);

  private:
    FunctionsScript* m_game = nullptr;
    Tweener* m_tweener = nullptr;
    std::weak_ptr<void> m_alive;
};

inline const ControllerLink* ControllerLink::of(const Node& n) {
    const Node* root = &n;
    while (root->parent()) root = root->parent();
    return root->get<ControllerLink>();
}

}  // namespace okey
