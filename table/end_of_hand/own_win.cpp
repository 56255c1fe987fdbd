#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/tween/tweener.h"

// The own win (com "w"): the won-hand ring celebrates for three seconds. A "score" that arrives
// while it shows counts the hand for the win streak.
namespace okey {

using namespace scene_access;

namespace {

constexpr Vec3 kRingFrom{0.9f, 0.9f, 1};
constexpr Vec3 kRingTo{1.25f, 1.25f, 1};
constexpr double kRingBeatSeconds = 0.7;
constexpr int kRingBeats = 4;  // 2.8 s of beating, then 0.2 s of shrinking: 3 s in all
constexpr Vec3 kRingEnd{0.5f, 0.5f, 1};
constexpr double kRingShrinkSeconds = 0.2;

}  // namespace

void FunctionsScript::ownWin(const json::Value& msg) {
    FunctionsState& s = m_state;
    // Checks its own turn member before it changes anything.
    whosTurn(msg["x"]);
    Node& ring = *s.woncircleobj.get();
    Tweener& tweener = m_services.tweener;
    // A ring still beating from a win before starts over, so its old end cannot hide it early.
    tweener.killAll(ring);
    ring.setLocalScale({0, 0, 1});
    ring.setActive(true);
    const NodeHandle shown = s.woncircleobj;
    tweener.scale(ring, kRingTo, kRingBeatSeconds)
        .from(kRingFrom)
        .loops(kRingBeats, LoopType::Yoyo)
        .onComplete([&tweener, shown] {
            Node* r = shown.get();
            if (!r) return;
            tweener.scale(*r, kRingEnd, kRingShrinkSeconds).onComplete([shown] {
                setShown(shown, false);
            });
        });
    m_services.audio.play("Audio/won");
    s.ial = false;
    s.iat = false;
    s.playing = false;
}

}  // namespace okey
