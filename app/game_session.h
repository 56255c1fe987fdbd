#pragma once

#include <memory>
#include <string>

#include "platform/clock/wall_clock.h"

namespace okey {

class Application;
class CredentialStore;
class CurlHttpClient;
class DesktopRewardedAds;
class DesktopSocialLogin;
class EscapeKey;
class FunctionsScript;
class KeysPanel;
class RackKeys;
class KeyValueStore;
class SdlImageDecoder;

// The game inside the program: the controller with the real services (settings and credentials
// on disk, the TLS link to the game server, HTTPS for pictures, the desktop social login, our
// stand-in for rewarded adverts), driven by the application's frames. Needs the loaded layout
// (`app.layout()` non-null) and must go before the application does.
//
// Tokens the local server accepts come in at run time, never from the build: the environment
// variables OKEY_SOCIAL_TOKEN and OKEY_GRAPH_TOKEN are moved into the credential store (and out
// of the environment, so no child process inherits them); OKEY_SOCIAL_APP_ID names the social
// application when the settings do not.
class GameSession {
  public:
    // Throws LayoutBindingError when the layout lacks a node the controller binds.
    explicit GameSession(Application& app);
    // The closing handshake starts; the link's thread ends before this returns.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

  private:
    void frame();

    Application& m_app;
    SystemWallClock m_wallClock;
    std::unique_ptr<KeyValueStore> m_settingsFile;
    std::unique_ptr<KeyValueStore> m_settings;
    std::unique_ptr<CredentialStore> m_credentials;
    std::unique_ptr<CurlHttpClient> m_http;
    std::unique_ptr<SdlImageDecoder> m_images;
    std::unique_ptr<DesktopSocialLogin> m_social;
    std::unique_ptr<DesktopRewardedAds> m_adverts;
    std::unique_ptr<FunctionsScript> m_game;  // goes before what it uses
    // The desktop's keys; they go before the controller they drive.
    std::unique_ptr<EscapeKey> m_escape;
    std::unique_ptr<RackKeys> m_rackKeys;
    std::unique_ptr<KeysPanel> m_keysPanel;
    bool m_started = false;
};

}  // namespace okey
