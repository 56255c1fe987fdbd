/*
 * Wires the game to the browser's services and lets the application's frame hooks drive it. The
 * constructor reads the page's address, builds the storage, network, image and advert services,
 * and hands them to the game. The game does not start there: the first drainNetwork hook starts
 * it, and that call and later ones run its frame and then poll the HTTP client. Destruction clears
 * the hooks before it quits a started game.
 */
#include "app/web/browser_game_session.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <utility>

#include "app/application.h"
#include "app/desktop_rewarded_ads.h"
#include "app/sdl_image_decoder.h"
#include "app/settings_over_run_defaults.h"
#include "core/controller/functions_script.h"
#include "extras/pictures/picture_source.h"
#include "platform/web/browser_storage.h"
#include "platform/web/browser_web_socket.h"
#include "platform/web/fetch_http_client.h"

// The page's own address: 0 its host name, 1 its port (the scheme's default when empty).
// clang-format off
EM_JS(char*, okey_page_location, (int which), {
    var text = which == 0 ? location.hostname : (location.port || "443");
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

// clang-format off
EM_JS(int, okey_page_logs, (), {
    return new URLSearchParams(location.search).has("log") ? 1 : 0;
});
// clang-format on

namespace okey {

namespace {

// The script side allocates the text with _malloc, so it is copied and then freed here; a null
// result becomes an empty string.
std::string pageLocation(int which) {
    char* text = okey_page_location(which);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// Without a "log" parameter in the page's query the sink is empty, so it has to be tested before
// it is called.
LogSink logSink() {
    if (!okey_page_logs()) return {};
    return [](std::string_view line) { std::cerr << "okey: " << line << std::endl; };
}

}  // namespace

BrowserGameSession::BrowserGameSession(Application& app) : m_app(app) {
    const LogSink log = logSink();
    WebSocketEndpoint endpoint;
    endpoint.host = pageLocation(0);
    endpoint.port = static_cast<std::uint16_t>(std::atoi(pageLocation(1).c_str()));
    // Without brackets: the browser's location gives them with an IPv6 host already.
    std::string origin = "https://" + endpoint.host + ":" + std::to_string(endpoint.port);
    // The origin is built before this step because a URL needs the brackets around an IPv6 host.
    // Dropping the first and last character leaves size - 2 of them.
    if (!endpoint.host.empty() && endpoint.host.front() == '[')
        endpoint.host = endpoint.host.substr(1, endpoint.host.size() - 2);

    m_stored = std::make_unique<BrowserKeyValueStore>();
    m_settings = std::make_unique<SettingsOverRunDefaults>(
        *m_stored, std::map<std::string, std::string, std::less<>>{{kGraphBaseUrlKey, origin}});
    m_credentials = std::make_unique<BrowserCredentialStore>();
    if (log) log("secrets kept in: " + std::string(m_credentials->kind()));

    auto socket = std::make_unique<BrowserWebSocket>(endpoint);
    // An idle page may have no frame due for a while, so the socket and the HTTP client each get a
    // way to ask for one.
    socket->setWakeCallback([&app] { app.wake(); });
    m_http = std::make_unique<FetchHttpClient>();
    m_http->setWakeCallback([&app] { app.wake(); });
    m_images = std::make_unique<SdlImageDecoder>();
    m_adverts = std::make_unique<DesktopRewardedAds>(app.scene(), app.tweener());

    // Made after everything it is handed. The socket moves into the game, while the HTTP client,
    // decoder and adverts stay owned here and must outlive it.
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
        .social = nullptr,
        .http = m_http.get(),
        .images = m_images.get(),
        .adverts = m_adverts.get(),
        .log = log,
    });

    FrameHooks& hooks = app.hooks();
    hooks.drainNetwork = [this] { frame(); };
    hooks.fixedStep = [this] { m_game->fixedStep(); };
    hooks.callbackFailed = [this](std::exception_ptr failure) {
        m_game->connection().reportFailure(failure);
    };
}

// The hooks capture this, so they are emptied before any member goes.
BrowserGameSession::~BrowserGameSession() {
    m_app.hooks() = FrameHooks{};
    if (m_started) m_game->quit();
}

// The flag is set before start(), so a start that throws is not tried again on the next frame, and
// the destructor still calls quit().
void BrowserGameSession::frame() {
    if (!m_started) {
        m_started = true;
        m_game->start();
    }
    // A browser has no back key the page may take.
    m_game->frame(false);
    m_http->poll();
}

}  // namespace okey
