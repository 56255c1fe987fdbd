#pragma once

#include <string>
#include <string_view>

// The few things a run keeps for the next one.
namespace okey {

// In the settings: the device id every login sends.
inline constexpr const char* kDeviceIdKey = "s_deviceid";
// In the credential store only: the social access token (kept on Android).
inline constexpr const char* kSocialTokenKey = "s_token";

}  // namespace okey
