/*
 * Builds the controller's advert part and forwards the server's offer, credit and ready messages
 * to it, keeping no advert logic here. The daily bonus message is registered alongside them.
 */
#include "core/controller/functions_script.h"
#include "extras/adverts/ad_mob_script.h"

// The controller's operations of watch and earn: each goes to AdMobScript.
namespace okey {

void FunctionsScript::setUpAdverts() {
    m_adMob = makeOwnedPart<AdMobScript>(AdMobScript::Context{
        .game = *this,
        .scene = m_services.scene,
        .tweener = m_services.tweener,
        .audio = m_services.audio,
        .connection = m_connection,
        .service = m_services.adverts,
        .unitId = m_services.settings.get(kAdvertUnitIdKey, kAdvertUnitIdDefault),
        .log = m_services.log,
        .alive = m_lifetime});
    // Handlers are registered after m_adMob is filled, because watchAndEarn and showWatchButton
    // use it directly.
    m_commands.onCom("bns", [this](const json::Value& msg) { dailyBonus(msg); });
    m_commands.onCom("ik", [this](const json::Value& msg) { watchAndEarn(msg); });
    m_commands.onCom("ral", [this](const json::Value& msg) { showWatchButton(msg); });
}

void FunctionsScript::watchAndEarn(const json::Value& msg) {
    m_adMob->watchAndEarn(msg);
}
// The arrival of "ral" is the whole signal, so its content is not read.
void FunctionsScript::showWatchButton(const json::Value& /*msg*/) {
    m_adMob->showWatchButton();
}

}  // namespace okey
