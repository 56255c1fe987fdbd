#pragma once

#include <string>

#include "core/social_login_sdk.h"
#include "platform/settings/credential_store.h"

namespace okey {

// The build setting that names the social network's application; without it there is no
// social login.
inline constexpr const char* kSocialAppIdKey = "social_app_id";
// Where a desktop player keeps the access token the desktop login hands out.
inline constexpr const char* kDesktopSocialTokenKey = "desktop_social_token";

// The social login of the desktop, which has no login dialog of its own: logging in takes the
// access token kept in the credential store, and with none stored the login counts as cancelled.
// Invitations need the network's dialog, so the desktop sends none.
class DesktopSocialLogin final : public SocialLoginSdk {
  public:
    DesktopSocialLogin(std::string appId, CredentialStore& credentials);

    void initialize(std::function<void()> initialised,
                    std::function<void(bool shown)> shown) override;
    bool isInitialized() const override { return m_initialised; }
    void activateApp() override {}
    bool isLoggedIn() const override { return !m_token.empty(); }
    std::string accessToken() const override { return m_token; }
    void logIn(const std::vector<std::string>& readPermissions,
               std::function<void()> done) override;
    void logOut() override { m_token.clear(); }
    void appRequest(const std::string& message,
                    std::function<void(const std::string& result)> done) override;

  private:
    std::string m_appId;
    CredentialStore& m_credentials;
    bool m_initialised = false;
    std::string m_token;
};

}  // namespace okey
