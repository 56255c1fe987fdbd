/*
 * Derives a widget's state and tint from its pressed and hovered flags and from whether it can be
 * used now. Pointer handlers only set flags and mark the change; state() is worked out on every
 * call, so a canvas group or node switched off elsewhere counts at once.
 */
#include "platform/scene/selectable.h"

#include "platform/scene/canvas_group.h"

namespace okey {

void Selectable::setInteractable(bool i) {
    m_interactable = i;
    markChanged();
}

bool Selectable::isInteractable() const {
    return m_interactable && isActiveAndEnabled() && groupsAllowInteraction(*node());
}

SelectionState Selectable::state() const {
    // The order is the priority: disabled hides a press, and a press hides the hover.
    if (!isInteractable()) return SelectionState::Disabled;
    if (m_pressed) return SelectionState::Pressed;
    if (m_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::tint() const {
    switch (state()) {
        case SelectionState::Normal:
            return {1, 1, 1, 1};
        case SelectionState::Highlighted:
            return {0.96f, 0.96f, 0.96f, 1};
        case SelectionState::Pressed:
            return {0.784f, 0.784f, 0.784f, 1};
        case SelectionState::Disabled:
            return {0.784f, 0.784f, 0.784f, 0.5f};
    }
    return {};
}

void Selectable::onPointerDown(PointerEvent&) {
    m_pressed = true;
    markChanged();
}

void Selectable::onPointerUp(PointerEvent&) {
    m_pressed = false;
    markChanged();
}

void Selectable::onPointerEnter(PointerEvent&) {
    m_hovered = true;
    markChanged();
}

void Selectable::onPointerExit(PointerEvent&) {
    m_hovered = false;
    markChanged();
}

// A disabled selectable is skipped, giving white, whereas its own tint() would be grey. The first
// enabled one decides.
Color selectableTint(const Node& node) {
    for (auto& c : node.components())
        if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->enabled()) return s->tint();
    return {1, 1, 1, 1};
}

}  // namespace okey
