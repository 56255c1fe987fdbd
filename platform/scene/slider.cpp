/*
 * Turns pointer positions and direct calls into one stored value, then moves the fill and handle
 * nodes to match. Pointer input becomes a fraction of the node's width, the fraction becomes a
 * value between the two ends, and set() alone clamps, rounds, stores and notifies. A change of
 * range or rounding passes the current value through set() again.
 */
#include "platform/scene/slider.h"

#include <algorithm>
#include <cmath>

namespace okey {

void Slider::remapReferences(const NodeRemap& remap) {
    m_fill = remap(m_fill);
    m_handle = remap(m_handle);
}

void Slider::onPointerDown(PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (isInteractable()) setFromPointer(e);
}

void Slider::onDrag(PointerEvent& e) {
    if (isInteractable()) setFromPointer(e);
}

void Slider::setMinValue(float v) {
    m_min = v;
    set(m_value, true);
    // set() returns early when the value itself stays the same, yet a new end still moves its
    // place along the track.
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    m_max = v;
    set(m_value, true);
    updateVisuals();
}

void Slider::setWholeNumbers(bool w) {
    m_wholeNumbers = w;
    set(m_value, true);
    updateVisuals();
}

void Slider::setValue(float v) {
    set(v, true);
}

void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::set(float v, bool notify) {
    if (std::isnan(v)) return;
    const float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    if (m_wholeNumbers) {
        // Rounding can leave the range: in 0.5 to 3.5, a value of 3.5 rounds to 4 and is then
        // brought back to 3.
        v = std::round(v);
        // Stay inside the range when a whole number fits in it at all.
        if (std::ceil(lo) <= std::floor(hi)) v = std::clamp(v, std::ceil(lo), std::floor(hi));
    }
    if (v == m_value) return;
    m_value = v;
    updateVisuals();
    markSceneChanged();
    // Runs last, so listeners read the new value and find the nodes already moved.
    if (notify) onValueChanged.invoke(m_value);
}

float Slider::normalizedValue() const {
    if (m_max == m_min) return 0;
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.f, 1.f);
}

void Slider::setNormalizedValue(float n) {
    if (std::isnan(n)) return;
    setValue(m_min + (m_max - m_min) * std::clamp(n, 0.f, 1.f));
}

void Slider::setFromPointer(const PointerEvent& e) {
    Node* n = node();
    const Rect r = n->rect();
    if (r.width() <= 0) return;
    const Vec2 local = n->worldToLocal(e.position);
    setNormalizedValue((local.x - r.min.x) / r.width());
}

void Slider::setFillRect(Node* n) {
    m_fill = NodeHandle(n);
    updateVisuals();
}

void Slider::setHandleRect(Node* n) {
    m_handle = NodeHandle(n);
    updateVisuals();
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    if (Node* fill = m_fill.get(); fill && fill->parent()) {
        const Rect area = fill->parent()->rect();
        const float w = area.width() * t;
        fill->setSize({w, fill->size().y});
        const Vec3 p = fill->localPosition();
        // The pivot offset keeps the left edge fixed: for an area from -50 to 50 at 0.25, w is 25
        // and a pivot of 0.5 lands at -37.5, covering -50 to -25.
        fill->setLocalPosition({area.min.x + fill->pivot().x * w, p.y, p.z});
    }
    if (Node* handle = m_handle.get(); handle && handle->parent()) {
        const Rect area = handle->parent()->rect();
        const Vec3 p = handle->localPosition();
        handle->setLocalPosition({area.min.x + area.width() * t, p.y, p.z});
    }
}

}  // namespace okey
