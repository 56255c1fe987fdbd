#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/scene/callback_failures.h"
#include "platform/scene/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/punch.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_target.h"

namespace okey {

// Restart jumps back to the start each cycle, Yoyo goes there and back, Incremental adds the
// change again each cycle (a spinner that keeps turning).
enum class LoopType { Restart, Yoyo, Incremental };

// One running animation, made by a Tweener factory and configured through the chained setters
// right after. The reference is for chaining only: a tween may end and go away at any update, so
// keep handle() to reach it later.
//
// Start values are read from the target when the tween starts, after its delay, unless from()
// fixed them at creation. A tween ends by itself when it completes (after onComplete, unless that
// restarted it), when killed, or quietly when its target node is destroyed.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    enum class Motion : std::uint8_t { To, Punch, Call };

    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& ease(Ease e);
    Tween& ease(Ease e, float overshoot);
    Tween& delay(double seconds);  // throws std::invalid_argument if negative or not finite
    // count = number of whole cycles; -1 loops forever. Throws std::invalid_argument below -1.
    Tween& loops(int count, LoopType type = LoopType::Restart);
    // Runs from the given end value to the target's current value instead; the target takes the
    // start at once, even during the delay. Throws std::logic_error on punches and delayed calls.
    Tween& from();
    // Runs from `value` to the end value; the target takes it at once. On a tween of vectors a
    // number stands for every axis the tween writes; a vector on a tween of numbers throws
    // std::logic_error.
    Tween& from(float value);
    Tween& from(Vec3 value);
    // When the tween starts moving, after its delay (again after a restart).
    Tween& onStart(std::function<void()> fn);
    // After every update that moved the target, the last one included.
    Tween& onUpdate(std::function<void()> fn);
    // Once all loops are done, or on kill(true).
    Tween& onComplete(std::function<void()> fn);
    // Driven by real time, so it keeps running while the game's time scale is 0.
    Tween& ignoreTimeScale(bool ignore = true);
    TweenHandle handle() { return TweenHandle(shared_from_this()); }

    bool isActive() const { return m_phase != Phase::Dead; }
    bool isPlaying() const { return isActive() && m_playing; }
    // Seconds played since the start, delay excluded, over all loops.
    double elapsed() const { return m_elapsed; }
    // Ends the tween; with complete, it first jumps to its end and runs onComplete.
    void kill(bool complete = false);
    // Back to the start (the target too, once the tween has started) and paused until restart().
    void rewind();
    // Back to the start and playing again, the delay included.
    void restart();

  private:
    friend class Tweener;
    enum class Phase : std::uint8_t { Waiting, Running, Completing, Dead };

    Tween(TweenTarget target, Motion motion, double duration, CallbackFailures& failures);

    // Engine side.
    void advance(double dt);
    bool ignoresTimeScale() const { return m_ignoreTimeScale; }
    // In the tween's own time: until its delay ends or it completes, whichever comes first;
    // infinity for a paused or endless one. Between those moments it only moves its target.
    double secondsToNextEvent() const;
    Node* targetNode() const { return m_target.node(); }
    void releaseCallbacks();
    // kill() without raising a callback's failure: the engine's own loops raise it at their end.
    void end(bool complete);

    void setEnd(Vec3 end) { m_end = end; }
    void setPunch(Vec3 punch, int vibrato, float elasticity);
    void setCall(std::function<void()> fn) { m_call = std::move(fn); }
    void setKnownValues(Vec3 start, Vec3 end);

    void begin();
    void captureValues();
    void applyAt(double elapsed);
    void applyEnd();
    Vec3 valueAt(long long cycle, double progress) const;
    long long cycleAt(double elapsed) const;
    void finish();
    void die();
    void backToStart(bool play);
    // Runs a callback; what it throws goes to the tweener's failures and the tween carries on.
    void fire(const std::function<void()>& fn);
    void write(Vec3 value);

    TweenTarget m_target;
    // The tweener's, which outlives every tween that can still fire: it kills them all as it goes.
    CallbackFailures* m_failures;
    Motion m_motion;
    Phase m_phase = Phase::Waiting;
    bool m_playing = true;
    bool m_valuesKnown = false;
    bool m_ignoreTimeScale = false;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease = Ease::OutQuad;
    float m_overshoot = kDefaultOvershoot;
    int m_loops = 1;
    // Bumped whenever a callback may have changed the tween's course (kill, rewind, restart), so
    // the update in progress stops touching it.
    std::uint32_t m_course = 0;
    double m_duration;
    double m_delay = 0;
    double m_delayElapsed = 0;
    double m_elapsed = 0;
    // When it was made, by the tweener's time source; it counts from then, not from the update
    // before (which may lie far back after a still spell).
    double m_madeAt = 0;
    bool m_updatedOnce = false;
    Vec3 m_start;
    Vec3 m_end;
    PunchPath m_punch;
    std::function<void()> m_onStart;
    std::function<void()> m_onUpdate;
    std::function<void()> m_onComplete;
    std::function<void()> m_call;
};

}  // namespace okey
