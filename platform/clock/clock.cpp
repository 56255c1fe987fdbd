#include "platform/clock/clock.h"

#include <cmath>
#include <stdexcept>

namespace okey {

namespace {

// Frame deltas such as 1/30 do not add up exactly; without this slack the thirtieth frame of a
// second would miss its tick and the tick would drift one frame late.
constexpr double kTickSlack = 1e-9;

}  // namespace

Clock::Clock(double fixedStep, int maxCatchUpSteps) {
    setFixedStep(fixedStep);
    setMaxCatchUpSteps(maxCatchUpSteps);
}

int Clock::advance(double unscaledDt) {
    if (!std::isfinite(unscaledDt) || unscaledDt < 0)
        throw std::invalid_argument("Clock::advance: delta must be finite and >= 0");
    m_unscaledDeltaTime = unscaledDt;
    m_unscaledTime += unscaledDt;
    m_deltaTime = unscaledDt * m_timeScale;
    m_time += m_deltaTime;
    ++m_frameCount;

    m_fixedAccumulator += m_deltaTime;
    int steps = 0;
    while (m_fixedAccumulator + kTickSlack >= m_fixedStep) {
        m_fixedAccumulator -= m_fixedStep;
        if (++steps == m_maxCatchUpSteps) {
            // Keep the phase within a tick, drop the backlog of a stall.
            m_fixedAccumulator = std::fmod(m_fixedAccumulator, m_fixedStep);
            break;
        }
    }
    if (m_fixedAccumulator < 0) m_fixedAccumulator = 0;
    return steps;
}

void Clock::setTimeScale(double scale) {
    if (!std::isfinite(scale) || scale < 0)
        throw std::invalid_argument("Clock::setTimeScale: scale must be finite and >= 0");
    m_timeScale = scale;
}

void Clock::setFixedStep(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
        throw std::invalid_argument("Clock::setFixedStep: step must be finite and > 0");
    m_fixedStep = seconds;
}

void Clock::setMaxCatchUpSteps(int steps) {
    if (steps < 1) throw std::invalid_argument("Clock::setMaxCatchUpSteps: steps must be >= 1");
    m_maxCatchUpSteps = steps;
}

}  // namespace okey
