/*
 * Stands in for the social SDK by counting calls, keeping their arguments and answering from
 * fields a test can set. Login and app requests call back before they return, so no waiting is
 * needed, while the callbacks given to initialize() are only stored for the test to call.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/social_login_sdk.h"

namespace okey::test {

// An SDK whose answers a test sets. A login ends at once: with `tokenOnLogin` the player is
// logged in with it, without one the player cancelled.
class FakeSocialLoginSdk : public SocialLoginSdk {
  public:
    // Leaves initialized as it is; a test that wants the SDK to become ready sets the field
    // itself.
    void initialize(std::function<void()> initialised, std::function<void(bool)> shown) override {
        ++initializeCalls;
        onInitialised = std::move(initialised);
        onShown = std::move(shown);
    }
    bool isInitialized() const override { return initialized; }
    void activateApp() override { ++activateCalls; }
    bool isLoggedIn() const override { return loggedIn; }
    std::string accessToken() const override { return token; }
    void logIn(const std::vector<std::string>& readPermissions,
               std::function<void()> done) override {
        loginPermissions = readPermissions;
        ++loginCalls;
        // The state changes before done() runs, so the callback already sees the new token. A
        // cancelled login leaves loggedIn and token untouched.
        if (!tokenOnLogin.empty()) {
            loggedIn = true;
            token = tokenOnLogin;
        }
        done();
    }
    void logOut() override {
        ++logoutCalls;
        loggedIn = false;
        token.clear();
    }
    void appRequest(const std::string& message,
                    std::function<void(const std::string&)> done) override {
        appRequests.push_back(message);
        done("{}");
    }

    bool initialized = true;
    bool loggedIn = false;
    std::string token;
    std::string tokenOnLogin;
    int initializeCalls = 0;
    int activateCalls = 0;
    int loginCalls = 0;
    int logoutCalls = 0;
    std::vector<std::string> loginPermissions;
    std::vector<std::string> appRequests;
    std::function<void()> onInitialised;
    std::function<void(bool)> onShown;
};

}  // namespace okey::test
