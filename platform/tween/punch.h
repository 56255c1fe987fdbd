#pragma once

#include "platform/scene/math.h"
#include "platform/tween/ease.h"

namespace okey {

// The path of a punch: a shake away from the start and back that loses strength each swing.
// First to the punch vector, then alternately towards its opposite (times the elasticity) and
// back towards it, each swing shorter by 1/N of the punch, the last one home. Swing k (from 0)
// lasts in proportion to k + 1, so the motion slows down as it settles.
class PunchPath {
  public:
    PunchPath() = default;
    PunchPath(Vec3 punch, double duration, int vibrato, float elasticity);

    int segmentCount() const { return m_segments; }
    // Offset from the start at progress t in 0..1 of the whole punch; the easing shapes each swing.
    Vec3 offsetAt(double t, Ease ease, double overshoot) const;

  private:
    Vec3 swingTarget(int segment) const;

    Vec3 m_punch;
    int m_segments = 2;
    float m_elasticity = 1;
};

}  // namespace okey
