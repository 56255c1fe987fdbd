#include "core/controller/functions_script.h"

namespace okey {

void FunctionsScript::pressPulse(const NodeHandle& button, float strength) {
    if (!button) return;
    TweenHandle& pulse = m_state.pressPulses[button.get()];
    // Back to full size first, so quick presses do not shrink the button step by step.
    pulse.rewind();
    pulse.kill();
    pulse =
        m_services.tweener.punchScale(*button.get(), {strength, strength, 0}, 0.25, 10, 1).handle();
}

}  // namespace okey
