#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/scene/math.h"
#include "platform/tween/tween.h"

namespace okey {

class CanvasGroup;
class Graphic;
class Image;
class Node;
class ScrollView;

// The tween engine of the UI thread. Factories start a tween at once (it moves from the next
// update on) and return it for chaining:
//     tweener.localMove(panel, {0, 560, 0}, 0.3f).ease(Ease::OutBack).onComplete(hide);
// Durations and delays are seconds (finite, >= 0; otherwise std::invalid_argument). Target nodes
// must be owned through a shared_ptr, as every node of a scene is (std::invalid_argument
// otherwise).
//
// Tweens advance in creation order, so tweens that finish in the same update complete in that
// order. Callbacks may start or kill tweens, their own included: tweens started during an update
// first move in the next one; killed ones stop at once.
class Tweener {
  public:
    Tweener() = default;
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // dt is scaled game time, unscaledDt real time (for ignoreTimeScale tweens). A callback that
    // throws stops neither its own tween nor the others: the failure goes to failures(), and
    // without a handler there the first one is raised once the update (or kill) is done.
    void update(double dt, double unscaledDt);
    void update(const Clock& clock) { update(clock.deltaTime(), clock.unscaledDeltaTime()); }
    // Real seconds now, on the clock that measures the updates' unscaledDt. With it, a tween made
    // between two updates moves in the first one only by the part of the frame since it was made
    // (a message handled after a still spell starts its motion then, not half a second back).
    // Without it, every tween moves by the update's whole delta.
    void setTimeSource(std::function<double()> now) { m_now = std::move(now); }

    Tween& localMove(Node& node, Vec3 to, double duration);
    Tween& localMoveX(Node& node, float x, double duration);
    Tween& localMoveY(Node& node, float y, double duration);
    Tween& move(Node& node, Vec3 worldTo, double duration);  // world position
    Tween& scale(Node& node, Vec3 to, double duration);
    Tween& scale(Node& node, float to, double duration);  // all three axes
    Tween& scaleX(Node& node, float x, double duration);
    Tween& scaleY(Node& node, float y, double duration);
    // A shake of the local scale or position by `punch` that settles back where it started.
    Tween& punchScale(Node& node, Vec3 punch, double duration, int vibrato = 10,
                      float elasticity = 1);
    Tween& punchPosition(Node& node, Vec3 punch, double duration, int vibrato = 10,
                         float elasticity = 1);
    // The angle moves as a number from the current one (read within one turn, 0..360): to -360
    // from 0 is one full clockwise turn.
    Tween& rotateZ(Node& node, float degrees, double duration);
    // Component tweens end with the component's node; the component must sit on a node
    // (std::invalid_argument otherwise).
    Tween& fade(CanvasGroup& group, float alpha, double duration);
    Tween& fadeImage(Graphic& graphic, float alpha, double duration);  // colour alpha
    Tween& fill(Image& image, float amount, double duration);
    Tween& scrollVertical(ScrollView& view, float position, double duration);
    Tween& value(float from, float to, double duration, std::function<void(float)> setter);
    Tween& value(Vec3 from, Vec3 to, double duration, std::function<void(Vec3)> setter);
    // Calls fn once `delay` has passed; kill(true) calls it at once, kill() never.
    Tween& delayedCall(double delay, std::function<void()> fn);

    // Kills every tween of the node and of its components; returns how many.
    int killAll(Node& node, bool complete = false);
    // Rewinds every tween of the node and of its components (each back to its start and paused);
    // returns how many. A press pulse rewinds the last one this way before it punches again.
    int rewindAll(Node& node);
    int killAll(bool complete = false);
    int activeCount() const;
    // Real seconds until some tween's delay ends, one completes or a delayed call is due, at the
    // game's time scale `timeScale`; infinity when none will. Until then the tweens only move
    // their targets, which a caller whose moving nodes are all hidden need not step.
    double secondsToNextEvent(double timeScale) const;

    CallbackFailures& failures() { return m_failures; }

  private:
    Tween& add(TweenTarget target, Tween::Motion motion, double duration);
    Tween& transformTo(Node& node, TweenTarget::Channel channel, std::uint8_t axes, Vec3 to,
                       double duration);
    Tween& punch(Node& node, TweenTarget::Channel channel, Vec3 punch, double duration, int vibrato,
                 float elasticity);
    void dropEnded();

    CallbackFailures m_failures;  // before the tweens, which point at it
    std::vector<std::shared_ptr<Tween>> m_tweens;
    std::vector<std::shared_ptr<Tween>> m_ended;
    bool m_updating = false;
    std::function<double()> m_now;
};

}  // namespace okey
