/*
 * Clicks and press() calls share one interactable check before onClick.
 */
#include "platform/scene/button.h"

namespace okey {

void Button::onPointerClick(PointerEvent&) {
    press();
}

void Button::press() {
    if (isInteractable()) onClick.invoke();
}

}  // namespace okey
