#pragma once

#include <memory>

#include "core/log_sink.h"
#include "core/social_login_sdk.h"
#include "platform/clock/clock.h"
#include "platform/clock/wall_clock.h"
#include "platform/http/http_client.h"
#include "platform/net/web_socket.h"
#include "platform/scene/scene.h"
#include "platform/services/audio.h"
#include "platform/services/device.h"
#include "platform/services/image_decoder.h"
#include "platform/services/on_screen_keyboard.h"
#include "platform/services/rewarded_ads.h"
#include "platform/settings/credential_store.h"
#include "platform/settings/key_value_store.h"
#include "platform/tween/tweener.h"

namespace okey {

// What the program hands the controller at creation. Everything but the socket is owned by the
// caller and must outlive the controller; the socket moves into the connection.
struct Services {
    Scene& scene;  // with the layout already loaded
    Tweener& tweener;
    Clock& clock;
    const WallClock& wallClock;
    KeyValueStore& settings;
    CredentialStore& credentials;
    DeviceInfo& device;
    AudioOut& audio;
    std::unique_ptr<WebSocket> socket;
    SocialLoginSdk* social = nullptr;  // none: no social login in this build
    // Profile pictures; without either every view keeps its default picture.
    HttpClient* http = nullptr;
    const ImageDecoder* images = nullptr;
    // The touch keyboard of phones; none on desktops and in browsers.
    OnScreenKeyboard* keyboard = nullptr;
    // Rewarded adverts; without them a watch-and-earn offer never shows its button.
    RewardedAdService* adverts = nullptr;
    LogSink log;  // empty: logging off
};

// Where the developer hook finds the access token it logs in with. It is a secret, so it lives
// in the protected credential store; when none is stored the hook sends only the version.
inline constexpr const char* kDeveloperTokenKey = "developer_token";

}  // namespace okey
