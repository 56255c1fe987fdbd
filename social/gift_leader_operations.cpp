#include "core/controller/functions_script.h"
#include "social/social.h"

// The controller's operations of the gifts and the leaderboards: each goes to the part of Social
// that owns it.
namespace okey {

void FunctionsScript::giftReceived(const json::Value& msg) {
    m_social->gifts.received(msg);
}
void FunctionsScript::noMoreGifts(const json::Value& /*msg*/) {
    ToastBox("Daha fazla hediye gönderemezsin.");
}
void FunctionsScript::showNoGift(Node& seatView) {
    m_social->gifts.showNoGift(seatView);
}

void FunctionsScript::fillLeadersPanel(const json::Value& msg) {
    m_social->leaders.fillLeadersPanel(msg);
}
void FunctionsScript::fillweeklyPanel(const json::Value& msg) {
    m_social->leaders.fillweeklyPanel(msg);
}
void FunctionsScript::fillTecrubePanel(const json::Value& msg) {
    m_social->leaders.fillTecrubePanel(msg);
}
void FunctionsScript::ShowLeadersPanel() {
    m_social->leaders.ShowLeadersPanel();
}
void FunctionsScript::leaderStatsReq(Node& view) {
    m_social->leaders.leaderStatsReq(view);
}
void FunctionsScript::closeLeaders() {
    m_social->leaders.close();
}

}  // namespace okey
