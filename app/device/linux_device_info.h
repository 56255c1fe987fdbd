#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/services/device.h"

namespace okey {

// The desktop Linux build. Screen size and quitting come from the window code that owns them.
class LinuxDeviceInfo : public DeviceInfo {
  public:
    LinuxDeviceInfo(std::string settingsDir, std::function<ScreenSize()> screenSize,
                    std::function<void()> quit);

    PlatformKind platformKind() const override { return PlatformKind::Desktop; }
    std::string deviceModel() const override { return m_deviceModel; }
    std::string operatingSystem() const override { return m_operatingSystem; }
    std::string uniqueDeviceIdentifier() const override { return m_uniqueDeviceIdentifier; }
    std::string applicationVersion() const override;
    ScreenSize screenSize() const override { return m_screenSize(); }
    bool hasOnScreenKeyboard() const override { return false; }
    bool openLink(const std::string& url) override;
    void quit() override { m_quit(); }

  private:
    std::string m_deviceModel;
    std::string m_operatingSystem;
    std::string m_uniqueDeviceIdentifier;
    std::function<ScreenSize()> m_screenSize;
    std::function<void()> m_quit;
};

// Pieces kept apart so they can be tried on sample files.
std::string readDeviceModel(const std::string& productNameFile);
std::string prettyNameFromOsRelease(const std::string& osReleaseText);
// The device's identifier, 32 hex digits: the one kept in the folder's "device-id" file, or, at
// the first start, a new random one written there owner-only (folder 0700, file 0600). A folder
// that cannot be written still gives an identifier, then a new one at every start. Throws
// std::runtime_error when the system has no random numbers to give.
std::string loadOrMakeDeviceIdentifier(const std::filesystem::path& settingsDir);
// Only web links are handed on, so a link can never name a local file or an option of xdg-open.
bool isOpenableLink(const std::string& url);

}  // namespace okey
