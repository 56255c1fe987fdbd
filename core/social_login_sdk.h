#pragma once

#include <functional>
#include <string>
#include <vector>

namespace okey {

// The Facebook login client as the controller uses it. A build may pass none at all, and every
// social-login path then stays closed. Every callback runs on the UI thread.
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
    // Opens the SDK's login; `done` runs when it ends, whether the player logged in or cancelled
    // (isLoggedIn() tells which).
    virtual void logIn(const std::vector<std::string>& readPermissions,
                       std::function<void()> done) = 0;
    virtual void logOut() = 0;
    // Lets the player pick friends to invite with `message`; `done` gets the SDK's result text.
    virtual void appRequest(const std::string& message,
                            std::function<void(const std::string& result)> done) = 0;
};

}  // namespace okey
