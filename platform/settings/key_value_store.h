#pragma once

#include <string>
#include <string_view>

namespace okey {

// The small text settings kept across runs ("s_deviceid", pid + "_roomid"). Never for secrets:
// those go to a CredentialStore.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    virtual bool has(std::string_view key) const = 0;
    // The stored text, or `fallback` when the key is not stored.
    virtual std::string get(std::string_view key, std::string_view fallback = {}) const = 0;
    // Throws StorageError when the value cannot be kept.
    virtual void set(std::string_view key, std::string_view value) = 0;
    virtual void remove(std::string_view key) = 0;
};

}  // namespace okey
