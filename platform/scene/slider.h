#pragma once

#include "platform/scene/selectable.h"
#include "platform/scene/signal.h"

namespace okey {

// A horizontal value picker, minimum at the left. Pressing or dragging on its rectangle sets the
// value from the pointer's x. The fill node is stretched from the left edge of its parent to the
// value; the handle node is placed at the value along its parent's width.
class Slider : public Selectable, public DragHandler {
  public:
    std::unique_ptr<Component> clone() const override { return std::make_unique<Slider>(*this); }
    void remapReferences(const NodeRemap& remap) override;
    void onPointerDown(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;

    float minValue() const { return m_min; }
    void setMinValue(float v);  // the value is clamped again (and may notify)
    float maxValue() const { return m_max; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void setWholeNumbers(bool w);
    float value() const { return m_value; }
    // Clamped to the range (a range set upside down counts from the smaller end) and rounded
    // when whole numbers; listeners run only when the stored value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;  // 0..1
    void setNormalizedValue(float n);

    Node* fillRect() const { return m_fill.get(); }
    void setFillRect(Node* n);
    Node* handleRect() const { return m_handle.get(); }
    void setHandleRect(Node* n);

    Signal<float> onValueChanged;

  private:
    void set(float v, bool notify);
    void setFromPointer(const PointerEvent& e);
    void updateVisuals();

    float m_min = 0;
    float m_max = 1;
    float m_value = 0;
    bool m_wholeNumbers = false;
    NodeHandle m_fill;
    NodeHandle m_handle;
};

}  // namespace okey
