/*
 * Moves two elements along tweened glides while fading them, and keeps the tween handles so that a
 * new run can end the old one. setUp records where each element rests and how opaque it is, and
 * StartEffect builds every run from those records. The end of the first element's glide calls
 * StartEffect again while the carrier node is active. Both elements must be assigned before setUp,
 * which reads them at once.
 */
#include "lobby/effect_script.h"

#include <utility>

#include "platform/scene/canvas_group.h"
#include "platform/scene/graphic.h"
#include "platform/tween/tweener.h"

namespace okey {

namespace {

constexpr Vec2 kOneTo{165, 272};
constexpr Vec2 kTwoTo{-472, 26};
constexpr double kGlideSeconds = 13;
constexpr int kGlides = 3;

// An element fades through its canvas group when it has one, else through what it draws.
float alphaOf(const Node& element) {
    if (const auto* group = element.get<CanvasGroup>()) return group->alpha();
    if (const auto* graphic = element.get<Graphic>()) return graphic->color().a;
    return 1;
}

TweenHandle fadeOut(Tweener& tweener, Node& element, float from) {
    Tween* fade = nullptr;
    if (auto* group = element.get<CanvasGroup>()) {
        fade = &tweener.fade(*group, 0, kGlideSeconds);
    } else if (auto* graphic = element.get<Graphic>()) {
        fade = &tweener.fadeImage(*graphic, 0, kGlideSeconds);
    }
    // With neither a group nor a graphic there is nothing to fade; the empty handle stands in for
    // the tween.
    if (!fade) return {};
    return fade->from(from).ease(Ease::InSine).loops(kGlides, LoopType::Restart).handle();
}

Tween& glide(Tweener& tweener, Node& element, Vec3 from, Vec2 to) {
    // The target takes its z from the start, so the glide changes x and y alone.
    return tweener.localMove(element, {to.x, to.y, from.z}, kGlideSeconds)
        .from(from)
        .ease(Ease::InSine)
        .loops(kGlides, LoopType::Restart);
}

}  // namespace

void EffectScript::setUp(Tweener& tweener) {
    m_tweener = &tweener;
    // Read before StartEffect, since a run moves and fades the elements: a later reading would
    // take a half-faded state for the rest.
    if (const Node* one = effectone.get()) m_restOne = {one->localPosition(), alphaOf(*one)};
    if (const Node* two = effecttwo.get()) m_restTwo = {two->localPosition(), alphaOf(*two)};
    StartEffect();
}

bool EffectScript::carrierOn() const {
    return node() && !node()->isDestroyed() && node()->active();
}

void EffectScript::StartEffect() {
    if (!m_tweener) return;
    for (TweenHandle* running : {&tween1, &twen11, &tween2, &twen22}) running->kill();
    Tweener& tweener = *m_tweener;
    if (Node* one = effectone.get()) {
        // This glide alone restarts the effect, after 3 loops of 13 s; without the first element,
        // the second plays a single run.
        tween1 = glide(tweener, *one, m_restOne.position, kOneTo)
                     .onComplete([this, alive = std::weak_ptr<int>(m_alive)] {
                         // The weak pointer is tested first, because carrierOn reads this
                         // component and it may be gone by then.
                         if (alive.lock() && carrierOn()) StartEffect();
                     })
                     .handle();
        twen11 = fadeOut(tweener, *one, m_restOne.alpha);
    }
    if (Node* two = effecttwo.get()) {
        tween2 = glide(tweener, *two, m_restTwo.position, kTwoTo).handle();
        twen22 = fadeOut(tweener, *two, m_restTwo.alpha);
    }
}

EffectScript& addEffect(Node& carrier, NodeHandle effectone, NodeHandle effecttwo,
                        Tweener& tweener) {
    EffectScript& effect = carrier.add<EffectScript>();
    effect.effectone = std::move(effectone);
    effect.effecttwo = std::move(effecttwo);
    effect.setUp(tweener);
    return effect;
}

}  // namespace okey
