/*
 * Moves a content node within this node's rectangle by drag, wheel, code and inertia. Moves made
 * here pass through moveContentBy(), which clamps them, converts them to the units of the
 * content's parent and notifies listeners. The position is the min corner of the content's bounds,
 * measured afresh from the transforms, so moves made elsewhere are noticed. During a drag update()
 * samples the speed, and after the drag it spends that speed as a glide.
 */
#include "platform/scene/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace okey {

namespace {

// All four corners are needed because a rotation or a negative scale can make any of them the
// extreme one.
Rect boundsOf(const Affine2& m, const Rect& r) {
    const Vec2 corners[4] = {m.apply(r.min), m.apply({r.max.x, r.min.y}), m.apply(r.max),
                             m.apply({r.min.x, r.max.y})};
    Rect b{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
    }
    return b;
}

// How far content [cMin, cMax] must move along one axis to sit inside [vMin, vMax]; content
// shorter than the view keeps its start (`startAtMax`: top for vertical) at the view's start.
float correction(float cMin, float cMax, float vMin, float vMax, bool startAtMax) {
    // For a view of 0 to 100, content from -220 to 80 moves by +20 and content from 30 to 330 by
    // -30. Content from 10 to 50 fits, so it moves by +50 with startAtMax and by -10 without.
    if (cMax - cMin <= vMax - vMin) return startAtMax ? vMax - cMax : vMin - cMin;
    if (cMax < vMax) return vMax - cMax;
    if (cMin > vMin) return vMin - cMin;
    return 0;
}

}  // namespace

void ScrollView::remapReferences(const NodeRemap& remap) {
    m_content = remap(m_content);
}

void ScrollView::setContent(Node* n) {
    m_content = NodeHandle(n);
    // The old speed and position sample belong to the previous content and would fling the new
    // one.
    m_velocity = {};
    m_havePrev = false;
    // The current place counts as already reported, so setting content does not notify by itself.
    // Without a node there is nothing to measure against, and the first update() reports instead.
    m_notifiedOnce = n && node();
    if (m_notifiedOnce) m_notifiedAt = contentBounds().min;
}

void ScrollView::setInertia(bool i) {
    m_inertia = i;
    if (!i) m_velocity = {};
}

Rect ScrollView::contentBounds() const {
    Node* c = m_content.get();
    if (!c) return node()->rect();
    const Affine2 toView = c->worldTransform().then(node()->worldTransform().inverse());
    return boundsOf(toView, c->rect());
}

Vec2 ScrollView::pointerInLocal(Vec2 world) const {
    return node()->worldToLocal(world);
}

void ScrollView::moveContentBy(Vec2 delta) {
    Node* c = m_content.get();
    if (!c) return;
    if (!m_horizontal) delta.x = 0;
    if (!m_vertical) delta.y = 0;
    // The bounds are first shifted by the wanted move, then the correction is added to it, so a
    // move past an edge is shortened to end at the edge. A disabled axis is not corrected.
    if (m_clamped) {
        const Rect view = node()->rect();
        Rect b = contentBounds();
        b.min = {b.min.x + delta.x, b.min.y + delta.y};
        b.max = {b.max.x + delta.x, b.max.y + delta.y};
        if (m_horizontal) delta.x += correction(b.min.x, b.max.x, view.min.x, view.max.x, false);
        if (m_vertical) delta.y += correction(b.min.y, b.max.y, view.min.y, view.max.y, true);
    }
    // update() asks for a zero move every frame outside a drag; content at rest leaves here
    // without its position being set.
    if (delta.x == 0 && delta.y == 0) return;
    // The delta is in this node's units; the content's position is in its parent's.
    const Affine2 toParent = node()->worldTransform().then(
        c->parent() ? c->parent()->worldTransform().inverse() : Affine2{});
    const Vec2 d = toParent.applyVector(delta);
    const Vec3 p = c->localPosition();
    c->setLocalPosition({p.x + d.x, p.y + d.y, p.z});
    notifyIfMoved();
}

void ScrollView::notifyIfMoved() {
    const Vec2 at = contentBounds().min;
    if (m_notifiedOnce && at == m_notifiedAt) return;
    m_notifiedOnce = true;
    // Stored before the call, so a listener that moves the content again does not get this
    // position reported twice.
    m_notifiedAt = at;
    onValueChanged.invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

float ScrollView::verticalNormalizedPosition() const {
    const Rect view = node()->rect(), c = contentBounds();
    const float hidden = c.height() - view.height();
    // With nothing hidden there is no range to divide by; the answer is 1 when the content's
    // bottom lies above the view's bottom, else 0.
    if (hidden <= 0) return view.min.y > c.min.y ? 1.f : 0.f;
    return (view.min.y - c.min.y) / hidden;
}

void ScrollView::setVerticalNormalizedPosition(float v) {
    if (std::isnan(v) || !m_content) return;
    if (m_clamped) v = std::clamp(v, 0.f, 1.f);
    const Rect view = node()->rect(), c = contentBounds();
    const float hidden = c.height() - view.height();
    // The inverse of the getter: with a view bottom of 0, 200 units hidden and v = 0.25, the
    // content's bottom goes to -50. Shorter content is aligned to the top.
    const float targetMin = hidden > 0 ? view.min.y - v * hidden : view.max.y - c.height();
    const bool wasVertical = m_vertical;
    // moveContentBy() drops movement on a disabled axis, so the axis is switched on for this one
    // call.
    m_vertical = true;
    moveContentBy({0, targetMin - c.min.y});
    m_vertical = wasVertical;
}

float ScrollView::horizontalNormalizedPosition() const {
    const Rect view = node()->rect(), c = contentBounds();
    const float hidden = c.width() - view.width();
    if (hidden <= 0) return view.min.x > c.min.x ? 1.f : 0.f;
    return (view.min.x - c.min.x) / hidden;
}

void ScrollView::setHorizontalNormalizedPosition(float h) {
    if (std::isnan(h) || !m_content) return;
    if (m_clamped) h = std::clamp(h, 0.f, 1.f);
    const Rect view = node()->rect(), c = contentBounds();
    const float hidden = c.width() - view.width();
    // Narrower content is aligned to the left edge, whatever h is.
    const float targetMin = hidden > 0 ? view.min.x - h * hidden : view.min.x;
    const bool wasHorizontal = m_horizontal;
    m_horizontal = true;
    moveContentBy({targetMin - c.min.x, 0});
    m_horizontal = wasHorizontal;
}

void ScrollView::onBeginDrag(PointerEvent& e) {
    if (!m_content) return;
    m_dragging = true;
    m_velocity = {};
    // From the press, not from where the threshold was crossed: the list stays under the finger.
    m_pointerStart = pointerInLocal(e.pressPosition);
    m_contentStart = contentBounds().min;
}

void ScrollView::onDrag(PointerEvent& e) {
    if (!m_dragging || !m_content) return;
    const Vec2 now = pointerInLocal(e.position);
    // The target is counted from the start of the drag, not from the last event. If an edge stops
    // the content at 30 while the finger goes on to 50, it moves again only once the finger is
    // back below 30.
    const Vec2 target{m_contentStart.x + now.x - m_pointerStart.x,
                      m_contentStart.y + now.y - m_pointerStart.y};
    const Vec2 at = contentBounds().min;
    moveContentBy({target.x - at.x, target.y - at.y});
}

void ScrollView::onEndDrag(PointerEvent&) {
    m_dragging = false;
}

void ScrollView::onScroll(PointerEvent& e) {
    // Wheel up shows what lies above: the content moves down.
    const float d = -e.scrollDelta.y * m_scrollSensitivity;
    m_velocity = {};
    if (m_vertical)
        moveContentBy({0, d});
    else
        moveContentBy({d, 0});
}

void ScrollView::update(float dt) {
    if (!m_content) return;
    // Content that code moved or resized (a tween, rows removed) is brought back inside the edges,
    // and listeners hear of every move once a frame.
    if (!m_dragging) moveContentBy({0, 0});
    notifyIfMoved();
    // The speed below divides by dt.
    if (dt <= 0) return;
    const Vec2 pos = contentBounds().min;
    if (m_dragging && m_inertia && m_havePrev) {
        // Smoothed over a few frames so one jerky frame does not fling the list.
        const Vec2 v{(pos.x - m_prevPosition.x) / dt, (pos.y - m_prevPosition.y) / dt};
        // At dt = 0.016 a sample counts for 16 percent; from 0.1 seconds on it replaces the old
        // speed. A finger held still feeds in zeros, so the glide fades before release.
        const float k = std::min(1.f, dt * 10);
        m_velocity = {m_velocity.x + (v.x - m_velocity.x) * k,
                      m_velocity.y + (v.y - m_velocity.y) * k};
    } else if (!m_dragging && m_inertia && (m_velocity.x != 0 || m_velocity.y != 0)) {
        // The rate is per second, so raising it to dt gives the same slowdown at any frame rate.
        const float keep = std::pow(m_decelerationRate, dt);
        m_velocity = {m_velocity.x * keep, m_velocity.y * keep};
        // The decay alone would only approach zero; below 1 unit per second the glide ends.
        if (std::abs(m_velocity.x) < 1) m_velocity.x = 0;
        if (std::abs(m_velocity.y) < 1) m_velocity.y = 0;
        const Vec2 want{m_velocity.x * dt, m_velocity.y * dt};
        moveContentBy(want);
        // Stopped by an edge: the glide ends there.
        const Vec2 moved{contentBounds().min.x - pos.x, contentBounds().min.y - pos.y};
        // The tolerance absorbs rounding in the transforms. A disabled axis does not move either,
        // so its speed is cleared too.
        if (std::abs(moved.x - want.x) > 0.01f) m_velocity.x = 0;
        if (std::abs(moved.y - want.y) > 0.01f) m_velocity.y = 0;
    }
    // Recorded outside drags as well, so the first sample of a drag covers one frame only.
    m_prevPosition = contentBounds().min;
    m_havePrev = true;
}

}  // namespace okey
