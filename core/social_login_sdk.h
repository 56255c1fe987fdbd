#pragma once

#include <functional>
#include <string>

namespace okey {

// The Facebook login client as the controller uses it. Builds without one (the desktop) pass no
// SDK at all, and every social-login path then stays closed.
class SocialLoginSdk {
  public:
    virtual ~SocialLoginSdk() = default;

    // `initialised` runs once the SDK is ready or has failed (isInitialized() tells which);
    // `shown(false)` while the SDK's own screens cover the game, `shown(true)` once it shows again.
    virtual void initialize(std::function<void()> initialised,
                            std::function<void(bool shown)> shown) = 0;
    virtual bool isInitialized() const = 0;
    virtual void activateApp() = 0;
    virtual bool isLoggedIn() const = 0;
    // The current access token's text; empty when nobody is logged in.
    virtual std::string accessToken() const = 0;
};

}  // namespace okey
