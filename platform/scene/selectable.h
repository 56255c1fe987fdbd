#pragma once

#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/pointer_events.h"

namespace okey {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// Base of the widgets a person operates (button, toggle, slider, dropdown, input field). As in
// common toolkits it takes the press of the pointer (so a widget inside a pressable row gets the
// press, not the row), can be selected, and reacts only while interactable: its own flag, its
// component enabled, its node active, and every canvas group above it interactable.
class Selectable : public Component,
                   public SelectHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
  public:
    bool interactable() const { return m_interactable; }
    void setInteractable(bool i);
    bool isInteractable() const;

    SelectionState state() const;
    // The colour the renderer multiplies into this node's own image or label for the state:
    // slightly darker while pressed, greyed and half transparent while not interactable.
    Color tint() const;

    void onSelect() override {}
    void onDeselect() override {}
    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    void onPointerEnter(PointerEvent& e) override;
    void onPointerExit(PointerEvent& e) override;

  private:
    bool m_interactable = true;
    bool m_pressed = false;
    bool m_hovered = false;
};

// The tint of the node's own enabled selectable, or white when it has none.
Color selectableTint(const Node& node);

}  // namespace okey
