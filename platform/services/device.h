#pragma once

#include <string>

namespace okey {

enum class PlatformKind { Android, IPhone, WebGL, Desktop, Editor };

struct ScreenSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// What the game may learn about the device it runs on, and the few things it asks the device to do.
class DeviceInfo {
  public:
    virtual ~DeviceInfo() = default;
    virtual PlatformKind platformKind() const = 0;
    virtual std::string deviceModel() const = 0;
    virtual std::string operatingSystem() const = 0;
    // Stable across runs on this device; not a raw hardware serial.
    virtual std::string uniqueDeviceIdentifier() const = 0;
    virtual std::string applicationVersion() const = 0;
    virtual ScreenSize screenSize() const = 0;
    // Desktops and browsers have none: chats then submit on Return.
    virtual bool hasOnScreenKeyboard() const = 0;
    // Hands the link to the system's browser; false when that could not be started.
    virtual bool openLink(const std::string& url) = 0;
    // Asks the application to end after the current frame.
    virtual void quit() = 0;
};

}  // namespace okey
