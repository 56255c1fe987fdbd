#pragma once

#include <functional>
#include <memory>

#include "core/status_script.h"
#include "platform/scene/node.h"
#include "platform/scene/pointer_events.h"

namespace okey {

// Sits beside a view's StatusScript and hands every click on the view to the controller's one
// dispatch, with the node that was actually under the pointer, so an icon inside a table row is
// told apart from the row itself.
class StatusClick : public Component, public PointerClickHandler {
  public:
    using Handler = std::function<void(Node& view, Node& target)>;

    explicit StatusClick(Handler handler = {}) : m_handler(std::move(handler)) {}
    // Copied with the view, so a row made from a template reaches the same dispatch.
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<StatusClick>(*this);
    }
    void onPointerClick(PointerEvent& e) override;
    void setHandler(Handler handler) { m_handler = std::move(handler); }

  private:
    Handler m_handler;
};

// The view's record, with the click dispatch beside it.
StatusScript& clickableStatus(Node& view, const StatusClick::Handler& handler);

}  // namespace okey
