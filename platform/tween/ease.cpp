#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace okey {

namespace {

// Steps of 1 / overshoot each: odd steps rise as a quadratic ease-in towards 1, even steps fall
// back mirrored, so a spinner speeds up and then swings back part of the way.
double inFlash(double t, double overshoot) {
    if (overshoot <= 0) return t * t;
    const double stepLength = 1 / overshoot;
    const int step = std::max(1, static_cast<int>(std::ceil(t * overshoot)));
    const double inStep = (t - (step - 1) * stepLength) / stepLength;
    const double rising = step % 2 ? inStep : 1 - inStep;
    return std::min(1.0, rising * rising);
}

}  // namespace

double evaluateEase(Ease ease, double t, double overshoot) {
    // Exact ends, so a finished tween sits exactly on its end value (cos(pi/2) is not 0).
    if (ease != Ease::InFlash) {
        if (t <= 0) return 0;
        if (t >= 1) return 1;
    }
    const double s = overshoot;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * std::numbers::pi / 2);
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::OutQuart: {
            const double u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            const double u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            const double s2 = s * 1.525;
            const double u = 2 * t;
            if (u < 1) return 0.5 * u * u * ((s2 + 1) * u - s2);
            const double v = u - 2;
            return 0.5 * (v * v * ((s2 + 1) * v + s2) + 2);
        }
        case Ease::OutCirc: {
            const double u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc: {
            const double u = 2 * t;
            if (u < 1) return 0.5 * (1 - std::sqrt(1 - u * u));
            const double v = u - 2;
            return 0.5 * (std::sqrt(1 - v * v) + 1);
        }
        case Ease::InFlash:
            return inFlash(t, s);
    }
    return t;
}

}  // namespace okey
