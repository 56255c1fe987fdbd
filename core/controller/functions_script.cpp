#include "core/controller/functions_script.h"

#include <utility>

#include "core/controller/node_bindings.h"
#include "extras/adverts/ad_mob_script.h"
#include "social/social.h"
#include "staff/help_script.h"

namespace okey {

namespace {

// The periodic work counts whole seconds.
constexpr double kFixedStepSeconds = 1.0;

}  // namespace

FunctionsScript::FunctionsScript(Services services)
    : m_services(std::move(services)),
      m_connection(std::move(m_services.socket), *this, m_services.log) {
    m_notInLayoutYet = bindNodes(m_services.scene.root(), m_state);
    for (const std::string& missing : m_notInLayoutYet) log("not in the layout yet: " + missing);
    setUpLobby();
    setUpTiles();
    m_social = std::make_unique<Social>(SocialContext{.game = *this,
                                                      .state = m_state,
                                                      .scene = m_services.scene,
                                                      .tweener = m_services.tweener,
                                                      .audio = m_services.audio,
                                                      .wallClock = m_services.wallClock,
                                                      .device = m_services.device,
                                                      .keyboard = m_services.keyboard,
                                                      .connection = m_connection,
                                                      .alive = m_lifetime});
    m_help = std::make_unique<HelpScript>(HelpScript::Context{.game = *this,
                                                              .scene = m_services.scene,
                                                              .tweener = m_services.tweener,
                                                              .connection = m_connection,
                                                              .log = m_services.log,
                                                              .alive = m_lifetime});
    m_adMob = std::make_unique<AdMobScript>(AdMobScript::Context{
        .game = *this,
        .scene = m_services.scene,
        .tweener = m_services.tweener,
        .audio = m_services.audio,
        .connection = m_connection,
        .service = m_services.adverts,
        .unitId = m_services.settings.get(kAdvertUnitIdKey, kAdvertUnitIdDefault),
        .log = m_services.log,
        .alive = m_lifetime});

    m_state.isandroid = m_services.device.platformKind() == PlatformKind::Android;
    m_services.clock.setFixedStep(kFixedStepSeconds);

    if (SocialLoginSdk* social = m_services.social) {
        if (social->isInitialized()) {
            social->activateApp();
        } else {
            social->initialize(whileAlive([this] { InitCallback(); }),
                               whileAlive([this](bool shown) { gameShown(shown); }));
        }
    }

    // What the scene's handlers and the tweens' callbacks throw is told to the server like a bad
    // frame, and the frame goes on. Last, so that a constructor that throws leaves none behind.
    const auto report = [this](std::exception_ptr failure) { m_connection.reportFailure(failure); };
    m_services.scene.events().failures().setHandler(report);
    m_services.tweener.failures().setHandler(report);
}

FunctionsScript::~FunctionsScript() {
    m_services.scene.events().failures().setHandler({});
    m_services.tweener.failures().setHandler({});
}

void FunctionsScript::frame(bool backKeyWentDown) {
    m_connection.drain();
    if (backKeyWentDown && m_state.isandroid) backKey();
}

void FunctionsScript::fixedStep() {
    automaticLogin();
    tableListRefresh();
    startRequest();
    keepAlive();
}

void FunctionsScript::quit() {
    m_connection.quit();
}

void FunctionsScript::pause(bool paused) {
    log(paused ? "application paused" : "application resumed");
}

void FunctionsScript::log(std::string_view line) const {
    if (m_services.log) m_services.log(line);
}

}  // namespace okey
