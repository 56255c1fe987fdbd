#include "platform/scene/canvas_group.h"

#include <algorithm>
#include <cmath>

namespace okey {

void CanvasGroup::setAlpha(float a) {
    const float alpha = std::isnan(a) ? 0.f : std::clamp(a, 0.f, 1.f);
    if (alpha == m_alpha) return;
    // Marked before and after: a fade from 0 shows once this group is no longer the one that
    // hides the node.
    markChanged();
    m_alpha = alpha;
    markChanged();
}

// A widget under a group that stops interaction is drawn greyed.
void CanvasGroup::setInteractable(bool i) {
    if (m_interactable == i) return;
    m_interactable = i;
    markChanged();
}

// What catches the pointer is not drawn.

void CanvasGroup::setBlocksRaycasts(bool b) {
    m_blocksRaycasts = b;
}

namespace {
template <class F>
void forEachGroup(const Node& node, F f) {
    for (const Node* n = &node; n; n = n->parent())
        for (auto& c : n->components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled()) f(*g);
}
}  // namespace

float effectiveAlpha(const Node& node) {
    float a = 1;
    forEachGroup(node, [&a](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool groupsAllowInteraction(const Node& node) {
    bool ok = true;
    forEachGroup(node, [&ok](const CanvasGroup& g) { ok = ok && g.interactable(); });
    return ok;
}

bool groupsAllowRaycasts(const Node& node) {
    bool ok = true;
    forEachGroup(node, [&ok](const CanvasGroup& g) { ok = ok && g.blocksRaycasts(); });
    return ok;
}

}  // namespace okey
