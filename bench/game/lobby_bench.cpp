// The table list on the real lobby layout: a "gamelist" of 1,000 tables fills the 50 reusable rows
// and makes 950 more; the next list, empty, hides the 50 and removes the rest. Each figure is one
// received frame, from the socket's queue through the JSON parse and `Commands` to the rows,
// including the freeing of removed rows at the end of the frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/controller/functions_script.h"
#include "platform/clock/clock.h"
#include "platform/clock/wall_clock.h"
#include "platform/net/recording_web_socket.h"
#include "platform/scene/scene.h"
#include "platform/services/fake_audio_out.h"
#include "platform/services/fake_device_info.h"
#include "platform/settings/memory_credential_store.h"
#include "platform/settings/memory_key_value_store.h"
#include "platform/tween/tweener.h"
#include "ui/layout_loader.h"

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

// The client as the program builds it, with fakes for everything outside the process.
class Lobby {
  public:
    Lobby() {
        ui::Layout::load(m_scene, "main.yaml", {.assetDir = OKEY_SOURCE_DIR "/assets"});
        auto socket = std::make_unique<RecordingWebSocket>();
        m_ws = socket.get();
        m_game = std::make_unique<FunctionsScript>(Services{.scene = m_scene,
                                                            .tweener = m_tweener,
                                                            .clock = m_clock,
                                                            .wallClock = m_wall,
                                                            .settings = m_settings,
                                                            .credentials = m_credentials,
                                                            .device = m_device,
                                                            .audio = m_audio,
                                                            .socket = std::move(socket),
                                                            .social = nullptr,
                                                            .log = {}});
        m_game->start();
        m_ws->pushOpen();
        m_game->frame();
        m_game->secondScene();
    }

    // One frame of the program's loop that receives `text`.
    void receive(const std::string& text) {
        m_ws->pushMessage(text);
        m_game->frame();
        m_scene.collectGarbage();
        m_ws->clearSent();
    }

    int rows() const { return m_game->state().ContentPreList->childCount(); }

  private:
    Scene m_scene;
    Tweener m_tweener;
    Clock m_clock{0.02};
    FakeWallClock m_wall;
    MemoryKeyValueStore m_settings;
    MemoryCredentialStore m_credentials;
    FakeDeviceInfo m_device;
    FakeAudioOut m_audio;
    RecordingWebSocket* m_ws = nullptr;
    std::unique_ptr<FunctionsScript> m_game;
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
