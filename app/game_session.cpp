/*
 * Builds the game's services from the application's options and the environment, passes them to
 * FunctionsScript, and ties that controller to the application's frames and keys. Construction
 * follows dependency: settings and credentials first, then network, login and adverts, then the
 * game, then the key helpers that refer to it. After that control comes in through the frame hooks
 * and the onKey listener. These capture this, so the destructor detaches them before the members
 * go.
 */
#include "app/game_session.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <utility>

#include "account/desktop_social_login.h"
#include "app/application.h"
#include "app/desktop_rewarded_ads.h"
#include "app/sdl_image_decoder.h"
#include "app/settings_over_run_defaults.h"
#include "core/controller/escape_key.h"
#include "core/controller/functions_script.h"
#include "core/notices/keys_panel.h"
#include "extras/pictures/picture_source.h"
#include "platform/http/curl_http_client.h"
#include "platform/net/tls_web_socket.h"
#include "platform/scene/event_system.h"
#include "platform/settings/file_key_value_store.h"
#include "platform/settings/make_credential_store.h"
#include "platform/settings/storage_error.h"
#include "table/rack_input/rack_keys.h"

namespace okey {

namespace {

// Takes a variable out of the environment, so programs the game starts (the browser for a link)
// never see a secret.
std::optional<std::string> takeEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    // Copied before the variable is removed, since value points into the environment itself. An
    // empty variable counts as unset.
    std::string text(value);
    ::unsetenv(name);
    return text;
}

std::string graphBaseUrl(const ServerOptions& server) {
    const bool ipv6 = server.host.find(':') != std::string::npos;
    std::string host = ipv6 ? "[" + server.host + "]" : server.host;
    return "https://" + host + ":" + std::to_string(server.port);
}

LogSink logSink() {
    // OKEY_LOG turns logging on by being present, whatever its value. Otherwise the sink is empty,
    // so callers here test it before each use.
    if (!std::getenv("OKEY_LOG")) return {};
    return [](std::string_view line) { std::cerr << "okey: " << line << std::endl; };
}

}  // namespace

GameSession::GameSession(Application& app) : m_app(app) {
    // Read before anything starts threads that may read the environment too.
    const std::optional<std::string> socialToken = takeEnvironment("OKEY_SOCIAL_TOKEN");
    const std::optional<std::string> graphToken = takeEnvironment("OKEY_GRAPH_TOKEN");
    const std::optional<std::string> socialAppId = takeEnvironment("OKEY_SOCIAL_APP_ID");

    const AppOptions& options = app.options();
    const LogSink log = logSink();
    const std::filesystem::path settingsDir = options.settingsDir;
    m_settingsFile = std::make_unique<FileKeyValueStore>(settingsDir);
    std::map<std::string, std::string, std::less<>> runDefaults{
        {kGraphBaseUrlKey, graphBaseUrl(options.server)}};
    if (socialAppId) runDefaults[kSocialAppIdKey] = *socialAppId;
    // This wrapper refers to m_settingsFile, which is declared earlier in the class and so is
    // destroyed later.
    m_settings = std::make_unique<SettingsOverRunDefaults>(*m_settingsFile, std::move(runDefaults));

    // A settings folder of its own (a test's, a second profile) keeps its secrets beside it, in
    // a separate owner-only file, and leaves the desktop keyring alone.
    CredentialStoreOptions credentialOptions;
    if (settingsDir != std::filesystem::path(defaultSettingsDir())) {
        credentialOptions.fileFolder = settingsDir / "credentials";
        credentialOptions.trySecretService = false;
    }
    m_credentials = makeCredentialStore(credentialOptions);
    if (log) log("secrets kept in: " + std::string(m_credentials->kind()));
    for (const auto& [key, secret] : {std::pair{kDesktopSocialTokenKey, socialToken},
                                      std::pair{kGraphAppTokenKey, graphToken}}) {
        // A variable that was not given leaves the stored secret as it is, and an unchanged one is
        // not written again.
        if (!secret || m_credentials->get(key) == secret) continue;
        try {
            m_credentials->set(key, *secret);
        } catch (const StorageError& e) {
            // A store that refuses the write does not stop the game; the log names the key, not
            // the secret.
            if (log) log(std::string(key) + " not kept: " + e.what());
        }
    }

    WebSocketEndpoint endpoint;
    endpoint.host = options.server.host;
    endpoint.port = static_cast<std::uint16_t>(options.server.port);
    // The socket and the HTTP client below get the same extra certificate file, so a server with
    // its own authority is accepted on both routes.
    endpoint.extraCaFile = options.server.caFile;
    auto socket = std::make_unique<TlsWebSocket>(endpoint);
    // The callback keeps a reference to the application, one reason the session must go first.
    socket->setWakeCallback([&app] { app.wake(); });

    HttpClientConfig httpConfig;
    httpConfig.extraCaFile = options.server.caFile;
    m_http = std::make_unique<CurlHttpClient>(httpConfig);
    m_http->setWakeCallback([&app] { app.wake(); });
    m_images = std::make_unique<SdlImageDecoder>();

    // Without an application id there is no social login at all, rather than a button that
    // can only fail.
    const std::string appId = m_settings->get(kSocialAppIdKey);
    if (!appId.empty()) m_social = std::make_unique<DesktopSocialLogin>(appId, *m_credentials);
    m_adverts = std::make_unique<DesktopRewardedAds>(app.scene(), app.tweener());

    // The socket moves into the game, while the other services stay owned by this session and are
    // passed as references or plain pointers. A null social pointer means no social login.
    m_game = std::make_unique<FunctionsScript>(Services{
        .scene = app.scene(),
        .tweener = app.tweener(),
        .clock = app.clock(),
        .wallClock = m_wallClock,
        .settings = *m_settings,
        .credentials = *m_credentials,
        .device = app.device(),
        .audio = app.audio(),
        .socket = std::move(socket),
        .social = m_social.get(),
        .http = m_http.get(),
        .images = m_images.get(),
        .adverts = m_adverts.get(),
        .log = log,
    });

    m_escape = std::make_unique<EscapeKey>(*m_game, app.scene(), app.device());
    m_rackKeys = std::make_unique<RackKeys>(*m_game, app.scene());
    m_keysPanel = std::make_unique<KeysPanel>(*m_game, app.scene());
    app.scene().events().onKey.addListener([this](const KeyPress& key) {
        if (key.key == Key::Escape) {
            // Held down, it would close one panel after another and leave the table.
            if (!key.repeat) m_escape->press();
        } else {
            // Repeats are passed on here, unlike for Escape.
            m_rackKeys->handle(key);
        }
    });

    FrameHooks& hooks = app.hooks();
    hooks.drainNetwork = [this] { frame(); };
    hooks.fixedStep = [this] { m_game->fixedStep(); };
    hooks.callbackFailed = [this](std::exception_ptr failure) {
        m_game->connection().reportFailure(failure);
    };
}

// Hooks and listeners go first, so no frame or key can reach a session being torn down;
// removeAllListeners clears the whole onKey list. A game that never had a frame was not started,
// so it gets no quit(). The members then go in reverse order of declaration, the key helpers
// before the game and the game before its services.
GameSession::~GameSession() {
    m_app.hooks() = FrameHooks{};
    m_app.scene().events().onKey.removeAllListeners();
    if (m_started) m_game->quit();
}

void GameSession::frame() {
    if (!m_started) {
        // The game starts on the first frame, not in the constructor. The flag is set beforehand,
        // so a start() that throws is not repeated every frame and quit() still runs at the end.
        m_started = true;
        m_game->start();
    }
    // The back key only means something on Android, which this build is not.
    m_game->frame(false);
    m_rackKeys->frame();
    m_http->poll();
}

}  // namespace okey
