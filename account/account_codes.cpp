#include <stdexcept>
#include <string>

#include "account/profile_texts.h"
#include "account/stored_keys.h"
#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/status_script.h"

namespace okey {

using namespace scene_access;

// The server's "com" codes about the account.

void FunctionsScript::registerDevice(const json::Value& /*msg*/) {
    DeviceLogin();
}

// The server asks for the social login it knows this device by; without a logged-in SDK there
// is no token to send, and the failure goes back to the server as a report.
void FunctionsScript::socialLoginRequested(const json::Value& /*msg*/) {
    SocialLoginSdk* social = m_services.social;
    if (!social || !social->isLoggedIn() || social->accessToken().empty())
        throw std::runtime_error("regfb: no social account is logged in");
    FacebookLogin(social->accessToken());
}

// The token was refused: it is dropped, so the next social login keeps a fresh one.
void FunctionsScript::socialLoginExpired(const json::Value& /*msg*/) {
    m_services.credentials.remove(kSocialTokenKey);
    ToastBox("Oturum süresi bitmiş geçersiz OAuth erişim belirteci.");
    setShown(m_state.FBLoginButton, true);
    SocialLoginSdk* social = m_services.social;
    if (social && social->isLoggedIn()) social->logOut();
}

void FunctionsScript::showGuestLogin(const json::Value& /*msg*/) {
    if (m_services.device.platformKind() != PlatformKind::WebGL)
        setShown(m_state.GuestLoginButton, true);
}

void FunctionsScript::deviceHasAccount(const json::Value& /*msg*/) {
    m_state.multiReg = true;
    ToastBox("Zaten kayıtlı bir hesabınız var.");
}

void FunctionsScript::nameChangeSaved(const json::Value& msg) {
    FunctionsState& s = m_state;
    const std::string name = msg.text("comn");
    ToastBox("Yeni isim kaydedildi.");
    Node& profile = *s.ProfileObject.get();
    showPlainText(profile.child(1), name);
    statusScriptOf(profile).nomre = name;
    setShown(s.NameCContent, false);
    ShowStatsPanel();
}

}  // namespace okey
