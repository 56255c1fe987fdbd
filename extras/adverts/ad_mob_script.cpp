/*
 * Runs an offer of chips for watching an advert as an exchange with the server. An "ik" message
 * with a total starts a load and labels the button; the loaded event is reported, and a "ral"
 * message makes the button visible. A tap shows the advert, its reward event is reported, and an
 * "ik" with an amount announces the credit and fades the button out. Taps and advert events pass
 * through guard, which drops them once the controller's lifetime token has expired.
 */
#include "extras/adverts/ad_mob_script.h"

#include "core/controller/functions_script.h"
#include "core/controller/node_bindings.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/image.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kCreditFade = 0.7;

}  // namespace

AdMobScript::AdMobScript(Context context) : m_ctx(std::move(context)) {
    Node& root = m_ctx.scene.root();
    Buttonizle = bindNode(root, "Buttonizle", "LOBBYSCREEN/*Buttonizle", Needs::Button).handle();
    bindNode(root, "Buttonizle label", "LOBBYSCREEN/*Buttonizle", Needs::Label);
    bindNode(root, "Buttonizle background", "LOBBYSCREEN/*Buttonizle", Needs::Image);
    buttonOf(Buttonizle)->onClick.addListener(guard([this] { UserChoseToWatchAd(); }));
    m_ctx.commands.onCom("ik", [this](const json::Value& msg) { watchAndEarn(msg); });
    m_ctx.commands.onCom("ral", [this](const json::Value&) { showWatchButton(); });
}

void AdMobScript::CreateAndLoadRewardedAd() {
    // Without a service this returns early; watchAndEarn still sets the offer's label, but no
    // loaded event is ever reported.
    if (!m_ctx.service) return;
    // The advert of an earlier offer goes with its handlers: nothing it does reaches us again.
    rewardedAd = m_ctx.service->create(m_ctx.unitId);
    // The handlers are attached before load() starts, so even an event raised at once finds its
    // receiver.
    rewardedAd->setHandlers({
        .loaded = guard([this] {
            log("HandleRewardedAdLoaded event received");
            m_ctx.connection.send(wire::advertLoaded());
        }),
        .failedToLoad = guard([this](const std::string& message) {
            log("HandleRewardedAdFailedToLoad event received with message: " + message);
        }),
        .opening = guard([this] { log("HandleRewardedAdOpening event received"); }),
        .failedToShow = guard([this](const std::string& message) {
            log("HandleRewardedAdFailedToShow event received with message: " + message);
        }),
        .earnedReward = guard([this] { m_ctx.connection.send(wire::reward()); }),
        .closed = guard([this] { log("HandleRewardedAdClosed event received"); }),
    });
    rewardedAd->load(AdRequest{});
}

void AdMobScript::UserChoseToWatchAd() {
    // A tap does nothing while no advert is held or the held one is still loading.
    if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
}

void AdMobScript::watchAndEarn(const json::Value& msg) {
    // A message with both fields counts as an offer, and one with neither is ignored.
    if (msg.nonEmpty("total")) {
        const std::int32_t total = fmt::parseInt32(msg.text("total"));
        CreateAndLoadRewardedAd();
        // The button shows only once the server has heard the advert is ready (com "ral").
        setText(Buttonizle, "İZLE KAZAN\n+" + fmt::formatThousands(total));
    } else if (msg.nonEmpty("amount")) {
        const std::int32_t amount = fmt::parseInt32(msg.text("amount"));
        m_ctx.game.ToastBox2(fmt::formatThousands(amount) + " izle kazan hediyesi!");
        // Ends an earlier credit's fade before its handle is replaced, so two fades never work on
        // the image together.
        m_fade.kill();
        m_fade = m_ctx.tweener.fadeImage(*Buttonizle->get<Image>(), 0, kCreditFade)
                     .onComplete([button = Buttonizle] { setShown(button, false); })
                     .handle();
        // The credit is heard even over another sound.
        m_ctx.audio.play("Audio/chip");
    }
}

void AdMobScript::showWatchButton() {
    // The last credit faded the button out; a new offer brings it back whole.
    m_fade.kill();
    // Without the kill above, an offer arriving within the 0.7 seconds of the fade would be dimmed
    // and hidden again by the running tween.
    Buttonizle->get<Image>()->setAlpha(1);
    setShown(Buttonizle, true);
}

void AdMobScript::log(const std::string& line) const {
    // The sink may be empty, and calling an empty std::function throws.
    if (m_ctx.log) m_ctx.log(line);
}

// The controller makes the advert side with the other parts.
void FunctionsScript::setUpAdverts() {
    m_adMob = makeOwnedPart<AdMobScript>(AdMobScript::Context{
        .game = *this,
        .scene = m_services.scene,
        .tweener = m_services.tweener,
        .audio = m_services.audio,
        .connection = m_connection,
        .commands = m_commands,
        .service = m_services.adverts,
        .unitId = m_services.settings.get(kAdvertUnitIdKey, kAdvertUnitIdDefault),
        .log = m_services.log,
        .alive = m_lifetime});
}

}  // namespace okey
