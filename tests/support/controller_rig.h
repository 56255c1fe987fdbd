#pragma once

#include <memory>
#include <utility>

#include "core/controller/functions_script.h"
#include "core/log_sink.h"
#include "core/social_login_sdk.h"
#include "platform/clock/clock.h"
#include "platform/clock/wall_clock.h"
#include "platform/http/fake_http_client.h"
#include "platform/net/recording_web_socket.h"
#include "platform/net/web_socket.h"
#include "platform/scene/scene.h"
#include "platform/services/fake_audio_out.h"
#include "platform/services/fake_device_info.h"
#include "platform/services/fake_image_decoder.h"
#include "platform/services/fake_rewarded_ads.h"
#include "platform/settings/memory_credential_store.h"
#include "platform/settings/memory_key_value_store.h"
#include "platform/tween/tweener.h"
#include "ui/layout_loader.h"

namespace okey::test {

// What a build of the rig hands the controller besides the socket.
struct RigExtras {
    SocialLoginSdk* social = nullptr;
    // The rig's fake http client and image decoder for profile pictures; without them every view
    // keeps its default picture.
    bool pictures = true;
    OnScreenKeyboard* keyboard = nullptr;  // none: a desktop without a touch keyboard
    LogSink log = {};                      // empty: logging off
};

// The client as the program builds it, on the real layout, with fakes for everything outside the
// process; the owner picks the socket. Tests, benchmarks and the fuzz target share it, so it
// stays free of any test framework.
class ControllerRig {
  public:
    // fixedStep: game seconds between two fixed steps of the clock.
    explicit ControllerRig(double fixedStep = 0.02) : clock(fixedStep) {
        ui::Layout::load(scene, "main.yaml", {.assetDir = OKEY_SOURCE_DIR "/assets"});
    }

    // The socket closes its link on destruction and may call back into the owner: the controller
    // goes before anything else here.
    ~ControllerRig() { game.reset(); }

    ControllerRig(const ControllerRig&) = delete;
    ControllerRig& operator=(const ControllerRig&) = delete;

    FunctionsScript& build(std::unique_ptr<WebSocket> socket, RigExtras extras = {}) {
        game = std::make_unique<FunctionsScript>(
            Services{.scene = scene,
                     .tweener = tweener,
                     .clock = clock,
                     .wallClock = wall,
                     .settings = settings,
                     .credentials = credentials,
                     .device = device,
                     .audio = audio,
                     .socket = std::move(socket),
                     .social = extras.social,
                     .http = extras.pictures ? &http : nullptr,
                     .images = extras.pictures ? &images : nullptr,
                     .keyboard = extras.keyboard,
                     .adverts = &adverts,
                     .log = std::move(extras.log)});
        return *game;
    }

    // Over a socket that records what is sent; `ws` is that socket.
    FunctionsScript& buildRecording(RigExtras extras = {}) {
        auto socket = std::make_unique<RecordingWebSocket>();
        ws = socket.get();
        return build(std::move(socket), std::move(extras));
    }

    // One frame of the program's loop, 1/30 s: tweens move, then each fixed step that fell due
    // runs.
    void loopFrame() {
        const int steps = clock.advance(1.0 / 30);
        tweener.update(clock);
        game->frame();
        for (int s = 0; s < steps; ++s) game->fixedStep();
    }

    Scene scene;
    Tweener tweener;
    Clock clock;
    FakeWallClock wall;
    MemoryKeyValueStore settings;
    MemoryCredentialStore credentials;
    FakeDeviceInfo device;
    FakeAudioOut audio;
    FakeHttpClient http;
    FakeImageDecoder images;
    FakeRewardedAdService adverts;
    RecordingWebSocket* ws = nullptr;  // set by buildRecording
    std::unique_ptr<FunctionsScript> game;
};

}  // namespace okey::test
