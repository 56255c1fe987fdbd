#pragma once

#include <functional>
#include <string>

#include "platform/services/device.h"

namespace okey {

// The client in a phone's or a desktop's browser.
class BrowserDeviceInfo : public DeviceInfo {
  public:
    // The device identifier is kept with the page's secrets: it is all a guest account needs to
    // log in.
    explicit BrowserDeviceInfo(std::function<ScreenSize()> screenSize);

    // The game treats the page as it treats the desktop program: guests log in with the device's
    // identifier and there is no social network's SDK. (The WebGL kind is the social network's
    // own web build, which logs in through the network alone and shows no guest login.)
    PlatformKind platformKind() const override { return PlatformKind::Desktop; }
    std::string deviceModel() const override { return m_deviceModel; }
    std::string operatingSystem() const override { return m_operatingSystem; }
    std::string uniqueDeviceIdentifier() const override { return m_uniqueDeviceIdentifier; }
    std::string applicationVersion() const override;
    ScreenSize screenSize() const override { return m_screenSize(); }
    bool hasOnScreenKeyboard() const override { return false; }
    // Opens web links in a new tab that cannot reach back into this page.
    bool openLink(const std::string& url) override;
    // A page cannot close itself: nothing happens.
    void quit() override {}

  private:
    std::string m_deviceModel;
    std::string m_operatingSystem;
    std::string m_uniqueDeviceIdentifier;
    std::function<ScreenSize()> m_screenSize;
};

}  // namespace okey
