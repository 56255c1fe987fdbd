#pragma once

#include <functional>
#include <string>

#include "core/social_login_sdk.h"

namespace okey::test {

class FakeSocialLoginSdk : public SocialLoginSdk {
  public:
    void initialize(std::function<void()> initialised, std::function<void(bool)> shown) override {
        ++initializeCalls;
        onInitialised = std::move(initialised);
        onShown = std::move(shown);
    }
    bool isInitialized() const override { return initialized; }
    void activateApp() override { ++activateCalls; }
    bool isLoggedIn() const override { return loggedIn; }
    std::string accessToken() const override { return token; }

    bool initialized = true;
    bool loggedIn = false;
    std::string token;
    int initializeCalls = 0;
    int activateCalls = 0;
    std::function<void()> onInitialised;
    std::function<void(bool)> onShown;
};

}  // namespace okey::test
