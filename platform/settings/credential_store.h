#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace okey {

// Protected storage for secrets such as the social access token ("s_token"). Implementations
// never log a secret and never put one in the plain settings.
class CredentialStore {
  public:
    virtual ~CredentialStore() = default;

    virtual std::optional<std::string> get(std::string_view key) const = 0;
    // Throws StorageError when the secret cannot be kept.
    virtual void set(std::string_view key, std::string_view secret) = 0;
    virtual void remove(std::string_view key) = 0;
    // Where secrets go ("Secret Service", "file"), for the start-up log line.
    virtual std::string_view kind() const = 0;
};

}  // namespace okey
