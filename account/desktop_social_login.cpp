/*
 * Finishes each social login request inside the call itself: the callback runs before the method
 * returns, and its caller learns the outcome from isInitialized(), isLoggedIn() or the result
 * text.
 */
#include "account/desktop_social_login.h"

#include <utility>

namespace okey {

DesktopSocialLogin::DesktopSocialLogin(std::string appId, CredentialStore& credentials)
    : m_appId(std::move(appId)), m_credentials(credentials) {}

void DesktopSocialLogin::initialize(std::function<void()> initialised,
                                    std::function<void(bool shown)> /*shown*/) {
    m_initialised = !m_appId.empty();
    if (initialised) initialised();
}

void DesktopSocialLogin::logIn(const std::vector<std::string>& /*readPermissions*/,
                               std::function<void()> done) {
    if (m_initialised) {
        // With nothing stored m_token keeps its value, so a repeated login does not end a session;
        // only logOut() does.
        if (const auto token = m_credentials.get(kDesktopSocialTokenKey)) m_token = *token;
    }
    if (done) done();
}

void DesktopSocialLogin::appRequest(const std::string& /*message*/,
                                    std::function<void(const std::string& result)> done) {
    if (done) done(R"({"error":"no invitation dialog on the desktop"})");
}

}  // namespace okey
