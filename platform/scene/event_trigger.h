#pragma once

#include "platform/scene/node.h"
#include "platform/scene/pointer_events.h"
#include "platform/scene/signal.h"

namespace okey {

// Callbacks for a press on a node that has no widget of its own (a row, a picture).
class EventTrigger : public Component, public PointerDownHandler {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<EventTrigger>(*this);
    }
    void onPointerDown(PointerEvent& e) override { onPointerDownEvent.invoke(e); }

    Signal<PointerEvent&> onPointerDownEvent;
};

}  // namespace okey
