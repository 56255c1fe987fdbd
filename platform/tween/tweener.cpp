/*
 * Creates tweens, steps them and drops the ended ones, all over one list kept in creation order.
 * The public factories funnel through add(), which appends; update() then advances the list by
 * index. Killing a tween leaves it in its slot, and dropEnded(), run at the end of an update, is
 * what takes slots out. Loops here that may run callbacks therefore tolerate growth of the list,
 * and kept callback failures are raised after such a loop, not in the middle.
 */
#include "platform/tween/tweener.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/scene/node.h"

namespace okey {

namespace {

// The finite test comes on top of the sign test because NaN < 0 is false and would slip through.
void checkDuration(double seconds, const char* what) {
    if (!std::isfinite(seconds) || seconds < 0)
        throw std::invalid_argument(std::string(what) + ": seconds must be finite and >= 0");
}

}  // namespace

Tweener::~Tweener() {
    // A handle can keep a tween object alive after the tweener, so each one is ended and loses its
    // callbacks here, before the failures object it points at goes away.
    for (auto& t : m_tweens) {
        t->die();
        t->releaseCallbacks();
    }
}

void Tweener::update(double dt, double unscaledDt) {
    if (!std::isfinite(dt) || dt < 0 || !std::isfinite(unscaledDt) || unscaledDt < 0)
        throw std::invalid_argument("Tweener::update: deltas must be finite and >= 0");
    // A nested pass could compact the list through dropEnded() while the outer loop still indexes
    // it.
    if (m_updating) throw std::logic_error("Tweener::update called from a tween callback");
    m_updating = true;
    // Tweens started by callbacks during this pass land behind `count` and wait for the next.
    const std::size_t count = m_tweens.size();
    const double now = m_now ? m_now() : 0;
    // The sweep walks the whole list again; skip it in the usual frame where nothing ended. A
    // tween ended behind the pass is seen on the next one.
    bool sweep = false;
    for (std::size_t i = 0; i < count; ++i) {
        // A callback may append a tween and reallocate the vector. The tween itself stays where it
        // is on the heap, so this pointer holds where a reference to the slot would dangle.
        Tween* t = m_tweens[i].get();
        double share = 1;
        // The first update counts only the time since creation. Made at 9.9 with now = 10 and
        // unscaledDt = 0.5, the share is 0.2; a dt of 0.25 then moves a scaled tween by 0.05 s.
        // The clamp keeps the share within one whole delta.
        if (!t->m_updatedOnce) {
            t->m_updatedOnce = true;
            if (m_now && unscaledDt > 0)
                share = std::clamp((now - t->m_madeAt) / unscaledDt, 0.0, 1.0);
        }
        t->advance((t->ignoresTimeScale() ? unscaledDt : dt) * share);
        // Paused tweens ask for a sweep too, since their last handle may have gone since the
        // previous one.
        sweep = sweep || !t->isPlaying();
    }
    m_updating = false;
    if (sweep) dropEnded();
    // Raised last, so an exception leaves the list compacted and the next update allowed.
    m_failures.rethrowKept();
}

void Tweener::dropEnded() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_tweens.size(); ++i) {
        auto& t = m_tweens[i];
        // A paused tween that no handle reaches can never play again.
        if (t->isActive() && !t->isPlaying() && t.use_count() == 1) t->die();
        if (t->isActive()) {
            // Survivors slide down in order: with A, B, C and B ended, C moves from slot 2 to slot
            // 1 and the resize cuts the list to 2.
            if (kept != i) m_tweens[kept] = std::move(t);
            ++kept;
        } else {
            m_ended.push_back(std::move(t));
        }
    }
    m_tweens.resize(kept);
    // Released only now that the list is whole again: freeing a callback's captures may run
    // code that calls back into this tweener.
    auto ended = std::move(m_ended);
    // Done explicitly because a handle may still hold the tween, and the captures would otherwise
    // live as long as that handle.
    for (auto& t : ended) t->releaseCallbacks();
    ended.clear();
    if (m_ended.empty()) m_ended = std::move(ended);  // keeps the capacity for the next frame
}

Tween& Tweener::add(TweenTarget target, Tween::Motion motion, double duration) {
    checkDuration(duration, "tween duration");
    m_tweens.push_back(
        std::shared_ptr<Tween>(new Tween(std::move(target), motion, duration, m_failures)));
    if (m_now) m_tweens.back()->m_madeAt = m_now();
    // Refers to the heap object, not the slot, so later additions do not invalidate it.
    return *m_tweens.back();
}

Tween& Tweener::transformTo(Node& node, TweenTarget::Channel channel, std::uint8_t axes, Vec3 to,
                            double duration) {
    Tween& t = add(TweenTarget::transform(node, channel, axes), Tween::Motion::To, duration);
    t.setEnd(to);
    return t;
}

Tween& Tweener::localMove(Node& node, Vec3 to, double duration) {
    return transformTo(node, TweenTarget::Channel::LocalPosition, TweenTarget::AllAxes, to,
                       duration);
}

Tween& Tweener::localMoveX(Node& node, float x, double duration) {
    // The zeros are fillers: the axis mask keeps y and z from being written.
    return transformTo(node, TweenTarget::Channel::LocalPosition, TweenTarget::X, {x, 0, 0},
                       duration);
}

Tween& Tweener::localMoveY(Node& node, float y, double duration) {
    return transformTo(node, TweenTarget::Channel::LocalPosition, TweenTarget::Y, {0, y, 0},
                       duration);
}

Tween& Tweener::move(Node& node, Vec3 worldTo, double duration) {
    return transformTo(node, TweenTarget::Channel::Position, TweenTarget::AllAxes, worldTo,
                       duration);
}

Tween& Tweener::scale(Node& node, Vec3 to, double duration) {
    return transformTo(node, TweenTarget::Channel::LocalScale, TweenTarget::AllAxes, to, duration);
}

Tween& Tweener::scale(Node& node, float to, double duration) {
    return scale(node, Vec3{to, to, to}, duration);
}

Tween& Tweener::scaleX(Node& node, float x, double duration) {
    return transformTo(node, TweenTarget::Channel::LocalScale, TweenTarget::X, {x, 0, 0}, duration);
}

Tween& Tweener::scaleY(Node& node, float y, double duration) {
    return transformTo(node, TweenTarget::Channel::LocalScale, TweenTarget::Y, {0, y, 0}, duration);
}

Tween& Tweener::punch(Node& node, TweenTarget::Channel channel, Vec3 punch, double duration,
                      int vibrato, float elasticity) {
    // Checked before add(), so a rejected punch leaves no tween in the list.
    if (vibrato < 0) throw std::invalid_argument("punch: vibrato must be >= 0");
    Tween& t = add(TweenTarget::transform(node, channel), Tween::Motion::Punch, duration);
    t.setPunch(punch, vibrato, elasticity);
    return t;
}

Tween& Tweener::punchScale(Node& node, Vec3 punch, double duration, int vibrato, float elasticity) {
    // The parameter hides the method of the same name, hence this->.
    return this->punch(node, TweenTarget::Channel::LocalScale, punch, duration, vibrato,
                       elasticity);
}

Tween& Tweener::punchPosition(Node& node, Vec3 punch, double duration, int vibrato,
                              float elasticity) {
    return this->punch(node, TweenTarget::Channel::LocalPosition, punch, duration, vibrato,
                       elasticity);
}

Tween& Tweener::rotateZ(Node& node, float degrees, double duration) {
    // A single number travels in x, so the angle does too.
    return transformTo(node, TweenTarget::Channel::RotationZ, TweenTarget::X, {degrees, 0, 0},
                       duration);
}

Tween& Tweener::value(float from, float to, double duration, std::function<void(float)> setter) {
    // Must precede the wrapping below: a lambda around an empty function would no longer test as
    // empty.
    if (!setter) throw std::invalid_argument("value tween without a setter");
    Tween& t = add(TweenTarget::setter([set = std::move(setter)](Vec3 v) { set(v.x); }, true),
                   Tween::Motion::To, duration);
    // A setter target cannot be read, so both ends are given up front.
    t.setKnownValues({from, 0, 0}, {to, 0, 0});
    return t;
}

Tween& Tweener::value(Vec3 from, Vec3 to, double duration, std::function<void(Vec3)> setter) {
    if (!setter) throw std::invalid_argument("value tween without a setter");
    Tween& t = add(TweenTarget::setter(std::move(setter), false), Tween::Motion::To, duration);
    t.setKnownValues(from, to);
    return t;
}

Tween& Tweener::delayedCall(double delay, std::function<void()> fn) {
    // The wait is the tween's duration, so a delay() chained on comes on top of it.
    Tween& t = add(TweenTarget::none(), Tween::Motion::Call, delay);
    t.setCall(std::move(fn));
    return t;
}

int Tweener::killAll(Node& node, bool complete) {
    int killed = 0;
    // Completion callbacks may start tweens; those are not part of this kill.
    const std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = m_tweens[i].get();
        // Ended tweens linger until the next sweep and must not be counted again. Value tweens and
        // delayed calls have no node and never match.
        if (t->isActive() && t->targetNode() == &node) {
            t->end(complete);
            ++killed;
        }
    }
    m_failures.rethrowKept();
    return killed;
}

int Tweener::rewindAll(Node& node) {
    int rewound = 0;
    for (std::size_t i = 0; i < m_tweens.size(); ++i) {
        Tween* t = m_tweens[i].get();
        if (t->isActive() && t->targetNode() == &node) {
            // This pauses the tween, so one that no handle holds is dropped by the next update.
            t->rewind();
            ++rewound;
        }
    }
    return rewound;
}

int Tweener::killAll(bool complete) {
    int killed = 0;
    const std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = m_tweens[i].get();
        if (t->isActive()) {
            t->end(complete);
            ++killed;
        }
    }
    m_failures.rethrowKept();
    return killed;
}

int Tweener::activeCount() const {
    int n = 0;
    for (const auto& t : m_tweens) n += t->isActive();
    return n;
}

double Tweener::secondsToNextEvent(double timeScale) const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& t : m_tweens) {
        if (!t->isActive()) continue;
        const double own = t->secondsToNextEvent();
        if (t->ignoresTimeScale())
            soonest = std::min(soonest, own);
        else if (timeScale > 0)
            soonest = std::min(soonest, own / timeScale);
    }
    return soonest;
}

}  // namespace okey
