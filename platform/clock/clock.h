#pragma once

namespace okey {

// The frame clock: game time (scaled by the time scale, so a time scale of 0 stops the game while
// another screen covers it), unscaled time, and the fixed tick that drives once-a-second work.
class Clock {
  public:
    // A stall longer than this many fixed steps is not caught up: the missed ticks are dropped.
    static constexpr int kDefaultMaxCatchUpSteps = 3;

    explicit Clock(double fixedStep = 1.0, int maxCatchUpSteps = kDefaultMaxCatchUpSteps);

    // Moves time on by one frame of real time (seconds, >= 0) and returns how many fixed steps
    // became due in it. Throws std::invalid_argument for a negative or non-finite delta.
    int advance(double unscaledDt);

    double time() const { return m_time; }
    double deltaTime() const { return m_deltaTime; }
    double unscaledTime() const { return m_unscaledTime; }
    double unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    long long frameCount() const { return m_frameCount; }

    double timeScale() const { return m_timeScale; }
    void setTimeScale(double scale);  // >= 0; throws std::invalid_argument otherwise

    double fixedStep() const { return m_fixedStep; }
    void setFixedStep(double seconds);  // > 0; throws std::invalid_argument otherwise
    int maxCatchUpSteps() const { return m_maxCatchUpSteps; }
    void setMaxCatchUpSteps(int steps);  // >= 1; throws std::invalid_argument otherwise

  private:
    double m_time = 0;
    double m_deltaTime = 0;
    double m_unscaledTime = 0;
    double m_unscaledDeltaTime = 0;
    long long m_frameCount = 0;
    double m_timeScale = 1;
    double m_fixedStep = 1;
    int m_maxCatchUpSteps = kDefaultMaxCatchUpSteps;
    double m_fixedAccumulator = 0;
};

}  // namespace okey
