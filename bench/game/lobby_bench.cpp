// The table list on the real lobby layout: a "gamelist" of 1,000 tables fills the 50 reusable rows
// and makes 950 more; the next list, empty, hides the 50 and removes the rest. Each figure is one
// received frame, from the socket's queue through the JSON parse and `Commands` to the rows,
// including the freeing of removed rows at the end of the frame.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/controller_rig.h"

namespace okey {
namespace {

std::string gamelist(int n) {
    std::string out = R"({"gamelist":[)";
    for (int i = 0; i < n; ++i) {
        if (i > 0) out += ',';
        out += R"({"gameId":")" + std::to_string(1000 + i) + R"(","name":"Masa )" +
               std::to_string(i) + R"(","kisi":"3","ucret":"10000","canak":"40000","seri":")" +
               std::to_string(i % 2) + R"(","gostergeli":"1","lock":")" +
               std::to_string(i % 3 == 0) + R"(","dual":"0"})";
    }
    return out + "]}";
}

// The client as the program builds it, with fakes for everything outside the process and no
// profile pictures.
class Lobby {
  public:
    Lobby() {
        m_rig.buildRecording({.pictures = false}).start();
        m_rig.ws->pushOpen();
        m_rig.game->frame();
        m_rig.game->secondScene();
    }

    // One frame of the program's loop that receives `text`.
    void receive(const std::string& text) {
        m_rig.ws->pushMessage(text);
        m_rig.game->frame();
        m_rig.scene.collectGarbage();
        m_rig.ws->clearSent();
    }

    int rows() const { return m_rig.game->state().ContentPreList->childCount(); }

  private:
    test::ControllerRig m_rig;
};

void BM_GamelistOf1000Tables(benchmark::State& state) {
    Lobby lobby;
    const std::string full = gamelist(1000);
    const std::string empty = gamelist(0);
    for (auto _ : state) {
        state.PauseTiming();
        lobby.receive(empty);
        state.ResumeTiming();
        lobby.receive(full);
    }
    if (lobby.rows() != 1000) state.SkipWithError("the list does not hold 1,000 rows");
}
BENCHMARK(BM_GamelistOf1000Tables)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NextListRemoves950Rows(benchmark::State& state) {
    Lobby lobby;
    const std::string full = gamelist(1000);
    const std::string empty = gamelist(0);
    for (auto _ : state) {
        state.PauseTiming();
        lobby.receive(full);
        state.ResumeTiming();
        lobby.receive(empty);
    }
    if (lobby.rows() != 50) state.SkipWithError("the list does not keep its 50 rows");
}
BENCHMARK(BM_NextListRemoves950Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace okey

BENCHMARK_MAIN();
