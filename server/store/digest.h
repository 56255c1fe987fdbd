#pragma once

#include <string>
#include <string_view>

namespace okey::server {

// SHA-256 of `text` as 64 lowercase hex digits.
std::string sha256Hex(std::string_view text);

// How a device id, the only secret of a guest account, is kept: its SHA-256, never the id.
// Device ids are 128 random bits, so an unsalted hash cannot be searched back to one.
std::string storedDeviceKey(std::string_view deviceId);
bool isStoredDeviceKey(std::string_view stored);

}  // namespace okey::server
