#include "core/status/status_click.h"

namespace okey {

void StatusClick::onPointerClick(PointerEvent& e) {
    Node* view = node();
    Node* target = e.hit.get();
    if (!target) target = view;
    // The dispatch may refill or remove this very view; a copy of the handler keeps running.
    const Handler handler = m_handler;
    if (handler && view) handler(*view, *target);
}

StatusScript& clickableStatus(Node& view, const StatusClick::Handler& handler) {
    StatusScript& record = statusScriptOf(view);
    if (auto* click = view.get<StatusClick>())
        click->setHandler(handler);
    else
        view.add<StatusClick>(handler);
    return record;
}

}  // namespace okey
