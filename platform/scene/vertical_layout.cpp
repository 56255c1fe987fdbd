/*
 * Places active children in a column by walking down from the top of the node's rect, with `used`
 * holding the height taken so far. Setters and child changes lay out again when the component is
 * enabled. With fitHeight, a second pass follows a change of height.
 */
#include "platform/scene/vertical_layout.h"

namespace okey {

void VerticalLayout::childrenChanged() {
    if (enabled()) layout();
}

void VerticalLayout::setSpacing(float s) {
    m_spacing = s;
    if (enabled()) layout();
}

void VerticalLayout::setPadding(Padding p) {
    m_padding = p;
    if (enabled()) layout();
}

void VerticalLayout::setChildAlignment(HorizontalAlign a) {
    m_childAlignment = a;
    if (enabled()) layout();
}

void VerticalLayout::setChildControlWidth(bool c) {
    m_childControlWidth = c;
    if (enabled()) layout();
}

void VerticalLayout::setFitHeight(bool f) {
    m_fitHeight = f;
    if (enabled()) layout();
}

void VerticalLayout::layout() {
    Node* self = node();
    // Placing children resizes them, which reports back here.
    if (!self || m_inLayout) return;
    m_inLayout = true;

    const Rect r = self->rect();
    const float innerWidth = r.width() - m_padding.left - m_padding.right;
    // Padding of 10 above and below, spacing of 5 and two children 20 high add up to 10 + 20 + 5 +
    // 20 + 10 = 65.
    float used = m_padding.top;
    bool first = true;
    for (auto& child : self->children()) {
        Node& c = *child;
        if (!c.active()) continue;
        // Comes before the size is read, so alignment works with the new width.
        if (m_childControlWidth) c.setSize({innerWidth, c.size().y});
        if (!first) used += m_spacing;
        first = false;
        const Vec3 s = c.localScale();
        const float w = c.size().x * s.x, h = c.size().y * s.y;
        const float top = r.max.y - used;
        float left = r.min.x + m_padding.left;
        if (m_childAlignment == HorizontalAlign::Center) left += (innerWidth - w) / 2;
        if (m_childAlignment == HorizontalAlign::Right) left += innerWidth - w;
        const float x = left + c.pivot().x * w;
        // y grows upwards: a pivot of 1 sits at the child's top, and 0.5 with a height of 20 sits
        // 10 below it.
        const float y = top - (1 - c.pivot().y) * h;
        c.setLocalPosition({x, y, c.localPosition().z});
        used += h;
    }
    used += m_padding.bottom;

    if (m_fitHeight && self->size().y != used) {
        // The node grows or shrinks around its pivot, so children placed from the old top edge
        // are placed again from the new one.
        self->setSize({self->size().x, used});
        // Cleared before the second pass, which would otherwise return at once. The heights add up
        // to the same `used` there, so the size now matches and the pass does not repeat.
        m_inLayout = false;
        layout();
        return;
    }
    m_inLayout = false;
}

}  // namespace okey
