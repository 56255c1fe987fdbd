#pragma once

namespace okey {

// The easing curves the game's motions were tuned with (Penner's equations).
enum class Ease {
    Linear,
    InSine,
    OutQuad,  // the default of every tween
    OutQuart,
    InBack,
    OutBack,
    InOutBack,
    OutCirc,
    InOutCirc,
    InFlash,
};

// Overshoot of the back curves (about 10 % past the target) and the step count of InFlash.
inline constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress for linear progress t in 0..1: 0 at t = 0 and 1 at t = 1, except InFlash, which
// ends wherever its last step leaves it.
double evaluateEase(Ease ease, double t, double overshoot = kDefaultOvershoot);

}  // namespace okey
