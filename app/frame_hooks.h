#pragma once

#include <functional>

namespace okey {

// The work of one frame that lives outside the app: the game's network queue, its once-a-second
// tick and the tween engine. Each may be left empty.
struct FrameHooks {
    std::function<void()> drainNetwork;
    std::function<void()> fixedStep;
    std::function<void(double dt, double unscaledDt)> updateTweens;
    // True while something animates, so frames keep coming at the full rate.
    std::function<bool()> animating;
};

}  // namespace okey
