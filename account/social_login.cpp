/*
 * Takes the player from a session of the social SDK to a login message for the server, and out
 * again. InitCallback() brings up the social button once the SDK is ready. LoginWithFaceBook()
 * passes the token of an existing session straight to FacebookLogin(), or first goes through the
 * SDK's login and AuthCallback(). FacebookLogin() needs an open connection; it settles the device
 * id and token, starts the spinner and then sends. The SDK's session and the kept token are
 * separate state, so logging out clears both.
 */
#include <string>
#include <vector>

#include "account/stored_keys.h"
#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "platform/settings/storage_error.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kSocialButtonAfterInit = 4;

}  // namespace

void FunctionsScript::LoginWithFaceBook() {
    SocialLoginSdk* social = m_services.social;
    if (!social) return;
    if (social->isLoggedIn()) {
        if (shows(m_state.LOGINSCREEN)) FacebookLogin(social->accessToken());
        return;
    }
    // The callback carries no outcome, so AuthCallback() has to ask the SDK whether a session came
    // of it.
    social->logIn({"public_profile", "email"}, whileAlive([this] { AuthCallback(); }));
}

// A cancelled dialog leaves everything as it was: the social button stays.
void FunctionsScript::AuthCallback() {
    SocialLoginSdk* social = m_services.social;
    if (social && social->isLoggedIn()) FacebookLogin(social->accessToken());
}

void FunctionsScript::FacebookLogin(std::string_view accessToken) {
    FunctionsState& s = m_state;
    if (!m_connection.isOnline()) {
        ToastBox2("Bağlantı kuruluyor.");
        return;
    }
    sendVersion();
    const std::string deviceId = loginDeviceId();
    std::string token(accessToken);
    // Android keeps the first token it was given until the server calls it expired (com "clfb"),
    // which is what lets the automatic login work without the SDK's dialog.
    if (m_services.device.platformKind() == PlatformKind::Android) {
        if (const auto stored = m_services.credentials.get(kSocialTokenKey)) {
            // With token A stored and B passed in, A goes out and the store is not rewritten.
            token = *stored;
        } else {
            // A failed write must not stop the login, which goes on with the token in hand.
            try {
                m_services.credentials.set(kSocialTokenKey, token);
            } catch (const StorageError& e) {
                log(std::string("social token not kept: ") + e.what());
            }
        }
    }
    spinWhileLoggingIn([this] { setShown(m_state.FBLoginButton, true); });
    if (shows(s.LOGINSCREEN))
        m_connection.send(wire::socialLogin(token, deviceId, deviceInfo(), s.isMobile));
}

void FunctionsScript::InitCallback() {
    FunctionsState& s = m_state;
    SocialLoginSdk* social = m_services.social;
    if (social && social->isInitialized()) {
        social->activateApp();
        m_services.tweener.delayedCall(kSocialButtonAfterInit, whileAlive([this] {
                                           setShown(m_state.FBLoginButton, true);
                                           setShown(m_state.LoginLoading, false);
                                       }));
        return;
    }
    ToastBox("Facebook SDK'sı Başlatılamadı");
    setShown(s.FBLoginButton, false);
    setShown(s.LoginLoading, false);
}

void FunctionsScript::FBLogout() {
    SocialLoginSdk* social = m_services.social;
    if (!social || !social->isLoggedIn()) return;
    social->logOut();
    ToastBox("Hesap bağlantısı kesildi");
    m_services.credentials.remove(kSocialTokenKey);
}

// The settings' disconnect button: the kept token goes in any case.
void FunctionsScript::disconnectSocial() {
    SocialLoginSdk* social = m_services.social;
    if (social && social->isLoggedIn()) {
        FBLogout();
    } else {
        ToastBox("Hesap bağlantınız mevcut değil");
    }
    // FBLogout() drops the token only when there is a session; without one, a token kept from an
    // earlier run goes here.
    m_services.credentials.remove(kSocialTokenKey);
}

}  // namespace okey
