#include "core/controller/functions_script.h"
#include "social/social.h"

// The controller's operations of the gifts and the leaderboards: each goes to the part of Social
// that owns it.
namespace okey {

void FunctionsScript::showNoGift(Node& seatView) {
    m_social->gifts.showNoGift(seatView);
}

void FunctionsScript::leaderStatsReq(Node& view) {
    m_social->leaders.leaderStatsReq(view);
}
void FunctionsScript::closeLeaders() {
    m_social->leaders.close();
}

}  // namespace okey
