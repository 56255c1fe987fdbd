#pragma once

#include <memory>

#include "platform/clock/wall_clock.h"

namespace okey {

class Application;
class BrowserCredentialStore;
class BrowserKeyValueStore;
class DesktopRewardedAds;
class FetchHttpClient;
class FunctionsScript;
class KeyValueStore;
class SdlImageDecoder;

// The game inside the page: the controller with the browser's services (settings and secrets in
// the origin's storage, the browser's WebSocket to the server the page came from, its fetch for
// pictures; no social login), driven by the application's frames. The page's server is the game
// server: page, pictures and link share one origin.
class BrowserGameSession {
  public:
    explicit BrowserGameSession(Application& app);
    ~BrowserGameSession();
    BrowserGameSession(const BrowserGameSession&) = delete;
    BrowserGameSession& operator=(const BrowserGameSession&) = delete;

  private:
    void frame();

    Application& m_app;
    SystemWallClock m_wallClock;
    std::unique_ptr<BrowserKeyValueStore> m_stored;
    std::unique_ptr<KeyValueStore> m_settings;
    std::unique_ptr<BrowserCredentialStore> m_credentials;
    std::unique_ptr<FetchHttpClient> m_http;
    std::unique_ptr<SdlImageDecoder> m_images;
    std::unique_ptr<DesktopRewardedAds> m_adverts;
    std::unique_ptr<FunctionsScript> m_game;  // last: goes first, before what it uses
    bool m_started = false;
};

}  // namespace okey
