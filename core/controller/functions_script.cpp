#include "core/controller/functions_script.h"

#include <utility>

#include "core/controller/node_bindings.h"

namespace okey {

namespace {

// The periodic work counts whole seconds.
constexpr double kFixedStepSeconds = 1.0;

}  // namespace

FunctionsScript::FunctionsScript(Services services)
    : m_services(std::move(services)),
      m_connection(std::move(m_services.socket), *this, m_commands, m_services.log) {
    m_notInLayoutYet = bindNodes(m_services.scene.root(), m_state);
    for (const std::string& missing : m_notInLayoutYet) log("not in the layout yet: " + missing);
    wireNoticeMessages();
    wireAccountMessages();
    wireLobbyMessages();
    wireTableMessages();
    setUpLobby();
    setUpTiles();
    setUpSocial();
    setUpHelp();
    setUpAdverts();
    setUpBonus();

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
