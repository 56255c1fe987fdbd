/*
 * Hashes text to hex with OpenSSL; a stored device key is that hex behind a fixed prefix, so it
 * can be told by its form.
 */
#include "server/store/digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace okey::server {
namespace {

constexpr std::string_view kDeviceKeyPrefix = "sha256:";

}  // namespace

std::string sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0x0a gives "0a", keeping the leading zero.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string storedDeviceKey(std::string_view deviceId) {
    return std::string(kDeviceKeyPrefix) + sha256Hex(deviceId);
}

bool isStoredDeviceKey(std::string_view stored) {
    // Checks form only, 7 + 64 = 71 characters; the digits themselves are not looked at.
    return stored.starts_with(kDeviceKeyPrefix) && stored.size() == kDeviceKeyPrefix.size() + 64;
}

}  // namespace okey::server
