// Random frames through the client's real message path: the connection's message handler, the
// dispatcher and every handler of the controller, on the real layout. A frame may fail (the
// connection reports it), but nothing may crash, hang, leak or send a report that is not JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/controller/functions_script.h"
#include "platform/clock/clock.h"
#include "platform/clock/wall_clock.h"
#include "platform/http/fake_http_client.h"
#include "platform/json/json.h"
#include "platform/net/recording_web_socket.h"
#include "platform/scene/scene.h"
#include "platform/services/fake_audio_out.h"
#include "platform/services/fake_device_info.h"
#include "platform/services/fake_image_decoder.h"
#include "platform/settings/memory_credential_store.h"
#include "platform/settings/memory_key_value_store.h"
#include "platform/tween/tweener.h"
#include "ui/layout_loader.h"

namespace {

struct Client {
    okey::Scene scene;
    okey::Tweener tweener;
    okey::Clock clock;
    okey::FakeWallClock wall;
    okey::MemoryKeyValueStore settings;
    okey::MemoryCredentialStore credentials;
    okey::FakeDeviceInfo device;
    okey::FakeAudioOut audio;
    okey::FakeHttpClient http;
    okey::FakeImageDecoder images;
    okey::RecordingWebSocket* ws = nullptr;
    std::unique_ptr<okey::FunctionsScript> game;

    Client() {
        okey::ui::Layout::load(scene, "main.yaml", {.assetDir = OKEY_SOURCE_DIR "/assets"});
        auto socket = std::make_unique<okey::RecordingWebSocket>();
        ws = socket.get();
        game = std::make_unique<okey::FunctionsScript>(okey::Services{.scene = scene,
                                                                      .tweener = tweener,
                                                                      .clock = clock,
                                                                      .wallClock = wall,
                                                                      .settings = settings,
                                                                      .credentials = credentials,
                                                                      .device = device,
                                                                      .audio = audio,
                                                                      .socket = std::move(socket),
                                                                      .social = nullptr,
                                                                      .http = &http,
                                                                      .images = &images,
                                                                      .log = {}});
        game->start();
        ws->pushOpen();
        game->frame();
    }

    // A few frames of game time, so delayed work and tweens started by the frame run too.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            const int steps = clock.advance(1.0 / 30);
            tweener.update(clock);
            game->frame();
            for (int s = 0; s < steps; ++s) game->fixedStep();
            scene.collectGarbage();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Client* client = new Client();
    client->ws->pushMessage(std::string(reinterpret_cast<const char*>(data), size));
    client->frames(3);
    for (const std::string& frame : client->ws->sent()) {
        try {
            okey::json::Document::parse(frame);
        } catch (const okey::json::JsonError&) {
            std::abort();  // the client sent something that is not JSON
        }
    }
    client->ws->clearSent();
    return 0;
}
