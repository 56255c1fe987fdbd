#include "core/controller/functions_script.h"
#include "extras/adverts/ad_mob_script.h"

// The controller's operations of watch and earn: each goes to AdMobScript.
namespace okey {

void FunctionsScript::watchAndEarn(const json::Value& msg) {
    m_adMob->watchAndEarn(msg);
}
void FunctionsScript::showWatchButton(const json::Value& /*msg*/) {
    m_adMob->showWatchButton();
}

}  // namespace okey
