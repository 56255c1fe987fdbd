#pragma once

#include <memory>

#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_handle.h"

namespace okey {

class Tweener;

// A slow decorative drift: two elements glide to fixed places while they fade out, three times
// over, each time from where they rest. Every 39 s the effect begins again for as long as the
// node that carries it is still switched on; found switched off at that moment, it stops for
// good. A screen hidden around the carrier does not stop it (its elements then move unseen).
class EffectScript : public Component {
  public:
    EffectScript() = default;
    // A copy is set up on its own; it takes the references, not the running animations.
    EffectScript(const EffectScript& other)
        : Component(other), effectone(other.effectone), effecttwo(other.effecttwo) {}

    std::unique_ptr<Component> clone() const override {
        return std::make_unique<EffectScript>(*this);
    }
    void remapReferences(const NodeRemap& remap) override {
        effectone = remap(effectone);
        effecttwo = remap(effecttwo);
    }

    // The start-up step: takes where the two elements rest as the start of every run, then
    // starts the effect. `tweener` must outlive the effect.
    void setUp(Tweener& tweener);
    // Starts the four animations from the beginning, the running ones ended first.
    void StartEffect();

    NodeHandle effectone;
    NodeHandle effecttwo;
    TweenHandle tween1;  // effectone's glide
    TweenHandle twen11;  // effectone's fade
    TweenHandle tween2;  // effecttwo's glide
    TweenHandle twen22;  // effecttwo's fade

  private:
    struct Rest {
        Vec3 position;
        float alpha = 1;
    };

    bool carrierOn() const;

    Tweener* m_tweener = nullptr;
    Rest m_restOne;
    Rest m_restTwo;
    // Lets the animations' end tell whether this component is still there.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Puts an EffectScript on `carrier` for the two elements and starts it.
EffectScript& addEffect(Node& carrier, NodeHandle effectone, NodeHandle effecttwo,
                        Tweener& tweener);

}  // namespace okey
