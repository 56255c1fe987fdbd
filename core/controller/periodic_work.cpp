#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr int kInvitationRefreshSeconds = 17;
constexpr int kKeepAliveSeconds = 60;
// Seconds a full-enough table waits before the seated player asks the server to deal.
constexpr int kStartAfterSeconds = 9;
constexpr double kGuestLoginPause = 3;

}  // namespace

// At most once per run (again after a reconnect): log in without a tap where the device keeps a
// social login, so a returning player lands in the lobby.
void FunctionsScript::automaticLogin() {
    FunctionsState& s = m_state;
    SocialLoginSdk* social = m_services.social;
    if (s.trysigning || !m_connection.isOnline() || !isSupportFb() || !social ||
        !social->isInitialized())
        return;
    const PlatformKind kind = m_services.device.platformKind();
    if (kind == PlatformKind::WebGL) {
        ToastBox2("Giriş yapılıyor.");
        LoginWithFaceBook();
        setShown(s.FBLoginButton, false);
    } else if (kind == PlatformKind::Android) {
        if (const auto token = m_services.credentials.get("s_token")) {
            ToastBox2("Giriş yapılıyor.");
            disableFor(m_services.tweener, s.GuestLoginButton, kGuestLoginPause);
            FacebookLogin(*token);
            setShown(s.FBLoginButton, false);
        }
    }
    s.trysigning = true;
}

// The table list is asked for once a minute at the second `reqList`; the invitation candidates
// only when the list is not due, so the two never go out in the same second.
void FunctionsScript::tableListRefresh() {
    const FunctionsState& s = m_state;
    const int second = m_services.wallClock.secondOfMinute();
    if (shows(s.LOBBYSCREEN) && m_connection.isOnline() && second == s.reqList) {
        m_connection.send(wire::req());
    } else if (shows(s.DavetPanel) && !s.playing && second % kInvitationRefreshSeconds == 0) {
        m_connection.send(wire::dlist());
    }
}

// Waiting at a table with two or more players: the banner pulses every other second and, from
// the ninth, the seated player asks the server to deal. A spectator only waits.
void FunctionsScript::startRequest() {
    FunctionsState& s = m_state;
    if (shows(s.LOBBYSCREEN) || s.playerLen < 2 || s.playing) return;
    ++s.reqStart;  // a byte: 255 + 1 is 0, and the count starts over
    if (s.reqStart % 2 == 0) {
        m_services.tweener.scale(*s.StatusObj.get(), 1.1f, 0.3)
            .loops(2, LoopType::Yoyo)
            .ease(Ease::InBack);
    }
    if (s.reqStart >= kStartAfterSeconds && s.seat != 0) m_connection.send(wire::start());
}

void FunctionsScript::keepAlive() {
    FunctionsState& s = m_state;
    ++s.ping;
    if (m_connection.isOnline() && s.ping % kKeepAliveSeconds == 0) {
        m_connection.send(wire::ping());
        // Invitations count as fresh again once a minute, so a player may be invited anew.
        s.davet_edilenler.clear();
    }
}

}  // namespace okey
