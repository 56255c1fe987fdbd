#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/scene/canvas_group.h"
#include "platform/scene/node.h"
#include "platform/tween/tweener.h"

namespace okey {
namespace {

constexpr int kTweens = 10000;

// One frame of the engine with 10,000 running tweens: a mix of slides, scales, turns, punches
// and fades, every one looping forever so the count stays the same frame after frame.
void BM_TweenerFrame(benchmark::State& state) {
    auto root = std::make_shared<Node>("root");
    Tweener tweener;
    for (int i = 0; i < kTweens; ++i) {
        Node& n = root->addChild("n" + std::to_string(i));
        switch (i % 5) {
            case 0:
                tweener.localMove(n, {100, 50, 0}, 0.4).loops(-1, LoopType::Yoyo);
                break;
            case 1:
                tweener.scale(n, 1.1f, 0.3).ease(Ease::InBack).loops(-1, LoopType::Yoyo);
                break;
            case 2:
                tweener.rotateZ(n, -360, 3).ease(Ease::Linear).loops(-1, LoopType::Incremental);
                break;
            case 3:
                tweener.punchScale(n, {-0.1f, -0.1f, 0}, 0.25, 10, 1).loops(-1);
                break;
            case 4:
                tweener.fade(n.add<CanvasGroup>(), 0, 0.2).ease(Ease::OutQuart).loops(-1);
                break;
        }
    }
    tweener.update(0, 0);
    for (auto _ : state) tweener.update(1.0 / 30, 1.0 / 30);
    if (tweener.activeCount() != kTweens) state.SkipWithError("tweens ended during the run");
    state.counters["tweens"] = kTweens;
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace okey

BENCHMARK_MAIN();
