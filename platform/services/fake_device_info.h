/*
 * Stands in for a device in tests: queries return public fields that a test changes directly, and
 * requests leave a trace in other fields without touching the real system.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/services/device.h"

namespace okey {

// A device whose answers a test sets; links and quit requests are recorded.
class FakeDeviceInfo : public DeviceInfo {
  public:
    PlatformKind platformKind() const override { return m_platformKind; }
    std::string deviceModel() const override { return m_deviceModel; }
    std::string operatingSystem() const override { return m_operatingSystem; }
    std::string uniqueDeviceIdentifier() const override { return m_uniqueDeviceIdentifier; }
    std::string applicationVersion() const override { return m_applicationVersion; }
    ScreenSize screenSize() const override { return m_screenSize; }
    bool hasOnScreenKeyboard() const override { return m_hasOnScreenKeyboard; }
    // Reports success for any link, even an empty one, and keeps the links in call order.
    bool openLink(const std::string& url) override {
        m_openedLinks.push_back(url);
        return true;
    }
    // Counts the request and returns, so the test goes on running.
    void quit() override { ++m_quitRequests; }

    // Read again at each call, so a change shows in the next answer.
    PlatformKind m_platformKind = PlatformKind::Desktop;
    std::string m_deviceModel = "Test PC";
    std::string m_operatingSystem = "Test OS 1.0";
    std::string m_uniqueDeviceIdentifier = "test-device";
    std::string m_applicationVersion = "0.0.0";
    ScreenSize m_screenSize{1920, 1080};
    bool m_hasOnScreenKeyboard = false;
    std::vector<std::string> m_openedLinks;
    int m_quitRequests = 0;
};

}  // namespace okey
