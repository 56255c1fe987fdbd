#pragma once

#include <functional>

namespace okey {

// The work of one frame that lives outside the app: the game's network queue and its
// once-a-second tick. Each may be left empty.
struct FrameHooks {
    std::function<void()> drainNetwork;
    std::function<void()> fixedStep;
    // True while something animates outside the tweens, so frames keep coming at the full rate.
    std::function<bool()> animating;
};

}  // namespace okey
