#pragma once

#include "platform/scene/node.h"
#include "platform/scene/pointer_events.h"
#include "platform/scene/signal.h"

namespace okey {

// A viewport (this node's rectangle, which clips its content's drawing and hits) over a content
// node that moves by drag and wheel. The content cannot leave the viewport's edges (it stays at
// the top when it is shorter). After a drag the content glides on and slows down when inertia is
// on; update(dt) advances it.
class ScrollView : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<ScrollView>(*this);
    }
    void remapReferences(const NodeRemap& remap) override;
    void update(float dt) override;
    void onBeginDrag(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;
    void onEndDrag(PointerEvent& e) override;
    void onScroll(PointerEvent& e) override;

    Node* content() const { return m_content.get(); }
    void setContent(Node* n);
    bool vertical() const { return m_vertical; }
    void setVertical(bool v) { m_vertical = v; }
    bool horizontal() const { return m_horizontal; }
    void setHorizontal(bool h) { m_horizontal = h; }
    bool inertia() const { return m_inertia; }
    void setInertia(bool i);
    // Share of the speed kept after one second of gliding.
    float decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(float r) { m_decelerationRate = r; }
    // Canvas units per wheel notch.
    float scrollSensitivity() const { return m_scrollSensitivity; }
    void setScrollSensitivity(float s) { m_scrollSensitivity = s; }
    bool clamped() const { return m_clamped; }
    // Off lets code move the content freely past the edges (a carousel that wraps).
    void setClamped(bool c) { m_clamped = c; }

    // 1 = the content's top at the viewport's top, 0 = its bottom at the viewport's bottom.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);
    // 0 = left edges together, 1 = right edges together.
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float h);

    Vec2 velocity() const { return m_velocity; }
    void setVelocity(Vec2 v) { m_velocity = v; }
    void stopMovement() { m_velocity = {}; }
    bool dragging() const { return m_dragging; }

    // The normalized position (x, y) after every move of the content: at once for moves made here
    // (drag, wheel, glide, set...NormalizedPosition), on the next update() for moves made by
    // code on the content node itself (a tween of its position).
    Signal<Vec2> onValueChanged;

  private:
    Rect contentBounds() const;      // in this node's local units
    void moveContentBy(Vec2 delta);  // in this node's units; clamps, notifies
    Vec2 pointerInLocal(Vec2 world) const;
    void notifyIfMoved();

    NodeHandle m_content;
    bool m_vertical = true;
    bool m_horizontal = false;
    bool m_inertia = true;
    bool m_clamped = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = 40;
    bool m_dragging = false;
    Vec2 m_pointerStart;
    Vec2 m_contentStart;
    Vec2 m_velocity;
    Vec2 m_prevPosition;
    bool m_havePrev = false;
    Vec2 m_notifiedAt;
    bool m_notifiedOnce = false;
};

}  // namespace okey
