#pragma once

#include "platform/scene/selectable.h"
#include "platform/scene/signal.h"

namespace okey {

// Runs its listeners when clicked (pressed and released over it without a drag).
class Button : public Selectable, public PointerClickHandler {
  public:
    std::unique_ptr<Component> clone() const override { return std::make_unique<Button>(*this); }
    void onPointerClick(PointerEvent& e) override;
    // As if clicked; does nothing while not interactable.
    void press();

    Signal<> onClick;
};

}  // namespace okey
