#pragma once

#include "platform/scene/node.h"
#include "platform/scene/pointer_events.h"

namespace okey {

// Base of the widgets a person operates (button, toggle, slider, dropdown, input field). It can
// be selected by a press, and reacts only while interactable: its own flag, its component enabled,
// its node active, and every canvas group above it interactable.
class Selectable : public Component, public SelectHandler {
  public:
    bool interactable() const { return m_interactable; }
    void setInteractable(bool i);
    bool isInteractable() const;

    void onSelect() override {}
    void onDeselect() override {}

  private:
    bool m_interactable = true;
};

}  // namespace okey
