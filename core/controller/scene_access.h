#pragma once

#include <string>
#include <utility>

#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"
#include "platform/tween/tweener.h"

// Small reads and writes on bound nodes that may not be in the layout yet: on an empty handle
// each of them does nothing or answers "not there".
namespace okey::scene_access {

// The node is bound and switched on ("shows", as the game says of a panel or screen).
inline bool shows(const NodeHandle& n) {
    return n && n->active();
}

inline void setShown(const NodeHandle& n, bool shown) {
    if (n) n->setActive(shown);
}

// Child i of a bound node; empty when either is missing.
inline NodeHandle childOf(const NodeHandle& n, int i) {
    if (!n || i < 0 || i >= n->childCount()) return {};
    return n->child(i)->handle();
}

inline Button* buttonOf(const NodeHandle& n) {
    return n ? n->get<Button>() : nullptr;
}
inline CanvasGroup* groupOf(const NodeHandle& n) {
    return n ? n->get<CanvasGroup>() : nullptr;
}
inline Label* labelIn(const NodeHandle& n) {
    return n ? n->getInChildren<Label>() : nullptr;
}

inline void setText(const NodeHandle& n, std::string text) {
    if (Label* label = labelIn(n)) label->setText(std::move(text));
}
inline void setText(const Node& n, std::string text) {
    if (Label* label = n.getInChildren<Label>()) label->setText(std::move(text));
}

// Keeps a button from being pressed twice in a row: off now, back on after `seconds`.
inline void disableFor(Tweener& tweener, const NodeHandle& n, double seconds) {
    Button* b = buttonOf(n);
    if (!b) return;
    b->setInteractable(false);
    tweener.delayedCall(seconds, [n] {
        if (Button* again = buttonOf(n)) again->setInteractable(true);
    });
}

}  // namespace okey::scene_access
