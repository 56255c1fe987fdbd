/*
 * Takes one tween through its phases: Waiting until the delay has passed, Running while time adds
 * up, Completing during the final callbacks, then Dead. advance turns the elapsed time into a
 * cycle and a progress within it, valueAt eases that into a value, and write hands it to the
 * target. Callbacks may kill, rewind or restart the very tween that runs them, so the code after
 * them checks m_course, m_phase or both before it goes on.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace okey {

namespace {

// Frame deltas such as 1/30 do not add up exactly; without this slack a tween of 0.2 s at 30
// frames per second would start or end one frame late.
constexpr double kTimeSlack = 1e-6;

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// In double, so that k = 1 lands exactly on the end value.
float lerp(float start, float end, double k) {
    return static_cast<float>(start + (static_cast<double>(end) - start) * k);
}

Vec3 along(Vec3 start, Vec3 end, double k) {
    return {lerp(start.x, end.x, k), lerp(start.y, end.y, k), lerp(start.z, end.z, k)};
}

}  // namespace

Tween::Tween(TweenTarget target, Motion motion, double duration, CallbackFailures& failures)
    : m_target(std::move(target)), m_failures(&failures), m_motion(motion), m_duration(duration) {}

// Keeps the overshoot as it is: the default, or the value an earlier call set.
Tween& Tween::ease(Ease e) {
    m_ease = e;
    return *this;
}

Tween& Tween::ease(Ease e, float overshoot) {
    m_ease = e;
    m_overshoot = overshoot;
    return *this;
}

Tween& Tween::delay(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        throw std::invalid_argument("Tween::delay: seconds must be finite and >= 0");
    m_delay = seconds;
    return *this;
}

Tween& Tween::loops(int count, LoopType type) {
    if (count < -1) throw std::invalid_argument("Tween::loops: count must be -1 or more");
    // A count of 0 plays once, the same as 1.
    m_loops = count == 0 ? 1 : count;
    m_loopType = type;
    return *this;
}

// A node at 3 with a tween to 10 jumps to 10 and runs back to 3. A setter cannot be read, so its
// two known values trade places instead.
Tween& Tween::from() {
    if (m_motion != Motion::To) throw std::logic_error("Tween::from: only tweens to a value");
    if (m_target.canRead()) {
        if (!m_target.alive()) return *this;  // ends at the next update anyway
        const Vec3 current = m_target.read();
        m_start = m_end;
        m_end = current;
    } else {
        std::swap(m_start, m_end);
    }
    // Stops begin() from reading the target again, which by then holds the start value just
    // written.
    m_valuesKnown = true;
    write(m_start);
    return *this;
}

Tween& Tween::from(float value) {
    if (m_motion != Motion::To) throw std::logic_error("Tween::from: only tweens to a value");
    m_start = {value, value, value};
    m_valuesKnown = true;
    if (m_target.alive()) write(m_start);
    return *this;
}

Tween& Tween::from(Vec3 value) {
    if (m_motion != Motion::To) throw std::logic_error("Tween::from: only tweens to a value");
    if (m_target.isScalar()) throw std::logic_error("Tween::from: a vector for a tween of numbers");
    m_start = value;
    m_valuesKnown = true;
    if (m_target.alive()) write(m_start);
    return *this;
}

Tween& Tween::onStart(std::function<void()> fn) {
    m_onStart = std::move(fn);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    m_onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    m_onComplete = std::move(fn);
    return *this;
}

Tween& Tween::ignoreTimeScale(bool ignore) {
    m_ignoreTimeScale = ignore;
    return *this;
}

// Failures are raised last, when the tween's state is already settled.
void Tween::kill(bool complete) {
    if (m_phase == Phase::Dead) return;
    end(complete);
    m_failures->rethrowKept();
}

void Tween::end(bool complete) {
    if (m_phase == Phase::Dead) return;
    // A tween already completing (kill from its own onComplete) is not completed twice.
    if (!complete || m_phase == Phase::Completing || !m_target.alive()) {
        die();
        return;
    }
    // A tween killed with complete during its delay still runs onStart before it jumps to the end,
    // so the two callbacks stay paired. onUpdate is not run on this path.
    if (m_phase == Phase::Waiting) {
        begin();
        const auto course = m_course;
        fire(m_onStart);
        if (m_course != course || m_phase != Phase::Running) return;
        if (!m_target.alive()) {
            die();
            return;
        }
    }
    applyEnd();
    finish();
}

void Tween::rewind() {
    backToStart(false);
}

void Tween::restart() {
    backToStart(true);
}

// Also revives a tween that is Completing, which is how onComplete can repeat it; a Dead one stays
// dead. m_valuesKnown is kept, so the next run reuses the first start value instead of reading the
// target again.
void Tween::backToStart(bool play) {
    if (m_phase == Phase::Dead) return;
    ++m_course;
    m_phase = Phase::Waiting;
    m_playing = play;
    m_elapsed = 0;
    m_delayElapsed = 0;
    // Before the first start without from() there is no start value yet, so the target is left
    // alone.
    if (m_valuesKnown && m_motion != Motion::Call && m_target.alive()) write(valueAt(0, 0));
}

double Tween::secondsToNextEvent() const {
    if (!m_playing) return std::numeric_limits<double>::infinity();
    if (m_phase == Phase::Waiting) return std::max(0.0, m_delay - m_delayElapsed);
    if (m_phase != Phase::Running || m_loops < 0) return std::numeric_limits<double>::infinity();
    // With a duration of 0.5, 3 loops and 1.2 elapsed, 0.3 seconds remain.
    return std::max(0.0, m_duration * m_loops - m_elapsed);
}

void Tween::advance(double dt) {
    if (m_phase != Phase::Waiting && m_phase != Phase::Running) return;
    // Tested before the pause, so that a paused tween on a destroyed node ends too.
    if (!m_target.alive()) {
        die();
        return;
    }
    if (!m_playing) return;
    if (m_phase == Phase::Waiting) {
        m_delayElapsed += dt;
        if (m_delayElapsed + kTimeSlack < m_delay) return;
        // Time beyond the delay goes into the motion: with a delay of 0.5, a step of 0.03 from
        // 0.48 leaves 0.01 to play.
        dt = std::max(0.0, m_delayElapsed - m_delay);
        m_delayElapsed = m_delay;
        begin();
        const auto course = m_course;
        fire(m_onStart);
        if (m_course != course || m_phase != Phase::Running) return;
        if (!m_target.alive()) {
            die();
            return;
        }
    }
    m_elapsed += dt;
    const bool done =
        m_duration <= 0 || (m_loops >= 0 && m_elapsed + kTimeSlack >= m_duration * m_loops);
    // The last update writes the exact end value rather than one worked out from a time that may
    // fall just short or beyond it. A duration of 0 is done at once, even with endless loops.
    if (done)
        applyEnd();
    else
        applyAt(m_elapsed);
    const auto course = m_course;
    fire(m_onUpdate);
    // If onUpdate killed, rewound or restarted the tween, completing it now would undo that.
    if (m_course != course || m_phase != Phase::Running) return;
    if (done) finish();
}

void Tween::begin() {
    if (!m_valuesKnown) captureValues();
    m_phase = Phase::Running;
}

// Runs when the delay is over, so the motion starts from where the target is then, not where it
// was at creation.
void Tween::captureValues() {
    if (m_motion != Motion::Call && m_target.canRead()) m_start = m_target.read();
    m_valuesKnown = true;
}

long long Tween::cycleAt(double elapsed) const {
    if (m_duration <= 0) return 0;
    const auto cycle = static_cast<long long>(std::floor((elapsed + kTimeSlack) / m_duration));
    // At the very end the division gives one cycle too many: 2 loops of 0.5 at 1.0 give 2, held to
    // 1, the last cycle. Endless loops have no such limit.
    return m_loops > 0 ? std::min<long long>(cycle, m_loops - 1) : cycle;
}

void Tween::applyAt(double elapsed) {
    if (m_motion == Motion::Call) return;
    const long long cycle = cycleAt(elapsed);
    // cycleAt's slack can enter a cycle slightly before its start, which would make the progress
    // negative without the clamp. advance keeps a duration of 0 away from this division.
    const double progress = std::clamp((elapsed - cycle * m_duration) / m_duration, 0.0, 1.0);
    write(valueAt(cycle, progress));
}

void Tween::applyEnd() {
    if (m_motion == Motion::Call) return;
    // An endless tween has no last cycle, so it ends the one it is in. With Yoyo and 2 loops the
    // last cycle is 1, which runs backwards and so ends on the start value.
    const long long cycle = m_loops > 0 ? m_loops - 1 : cycleAt(m_elapsed);
    write(valueAt(cycle, 1));
}

Vec3 Tween::valueAt(long long cycle, double progress) const {
    const bool backwards = m_loopType == LoopType::Yoyo && cycle % 2 == 1;
    // Yoyo mirrors the progress before easing, so the way back retraces the same curve in reverse.
    const double p = backwards ? 1 - progress : progress;
    if (m_motion == Motion::Punch) return m_start + m_punch.offsetAt(p, m_ease, m_overshoot);
    double k = evaluateEase(m_ease, p, m_overshoot);
    // From 0 to 90, halfway through the eased change of cycle 2, k is 2.5 and the value 225.
    // Punches return above and do not add up.
    if (m_loopType == LoopType::Incremental) k += static_cast<double>(cycle);
    return along(m_start, m_end, k);
}

void Tween::finish() {
    // Set before the callbacks, so that a kill(true) from inside them ends the tween without
    // completing it again.
    m_phase = Phase::Completing;
    const auto course = m_course;
    fire(m_call);
    if (m_course == course && m_phase == Phase::Completing) fire(m_onComplete);
    // onComplete may have restarted the tween (an effect that repeats while it is shown).
    if (m_phase == Phase::Completing) die();
}

// Leaves the callbacks in place, because this can run from inside one of them; the Tweener
// releases them later. The bump of m_course tells an update in progress to stop.
void Tween::die() {
    m_phase = Phase::Dead;
    m_playing = false;
    ++m_course;
}

void Tween::fire(const std::function<void()>& fn) {
    if (fn) m_failures->run(fn);
}

void Tween::write(Vec3 value) {
    // A value tween's setter is the caller's code too.
    m_failures->run([&] { m_target.write(value); });
}

// A callback may capture a handle to its own tween, a cycle of shared pointers that would keep
// both alive; clearing the callbacks breaks it.
void Tween::releaseCallbacks() {
    m_onStart = nullptr;
    m_onUpdate = nullptr;
    m_onComplete = nullptr;
    m_call = nullptr;
    m_target.releaseSetter();
}

// The path holds offsets only; the start they are added to is still read when the tween begins.
void Tween::setPunch(Vec3 punch, int vibrato, float elasticity) {
    m_punch = PunchPath(punch, m_duration, vibrato, elasticity);
}

void Tween::setKnownValues(Vec3 start, Vec3 end) {
    m_start = start;
    m_end = end;
    m_valuesKnown = true;
}

}  // namespace okey
