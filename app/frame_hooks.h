#pragma once

#include <exception>
#include <functional>

namespace okey {

// The work of one frame that lives outside the app: the game's network queue and its
// once-a-second tick. Each may be left empty.
struct FrameHooks {
    std::function<void()> drainNetwork;
    std::function<void()> fixedStep;
    // True while something animates outside the tweens, so frames keep coming at the full rate.
    std::function<bool()> animating;
    // What a step of the frame threw (the hooks above, a component's update, a callback nobody
    // else reported); the frame goes on after it. Empty: the failure is only logged.
    std::function<void(std::exception_ptr)> callbackFailed;
};

}  // namespace okey
