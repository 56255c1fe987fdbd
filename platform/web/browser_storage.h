#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/settings/credential_store.h"
#include "platform/settings/key_value_store.h"

namespace okey {

// The page origin's persistent storage (localStorage): only pages of the same scheme, host and
// port read it, and it outlives the tab. Every key of ours carries a prefix, so settings and
// secrets never meet and other pages of the origin cannot collide with them.
class BrowserStorage {
  public:
    explicit BrowserStorage(std::string prefix) : m_prefix(std::move(prefix)) {}

    std::optional<std::string> get(std::string_view key) const;
    // Throws StorageError when the browser refuses (storage full or switched off).
    void set(std::string_view key, std::string_view value);
    void remove(std::string_view key);

  private:
    std::string name(std::string_view key) const { return m_prefix + std::string(key); }
    std::string m_prefix;
};

// The settings in the browser ("okey.settings." keys).
class BrowserKeyValueStore final : public KeyValueStore {
  public:
    BrowserKeyValueStore() : m_storage("okey.settings.") {}

    bool has(std::string_view key) const override { return m_storage.get(key).has_value(); }
    std::string get(std::string_view key, std::string_view fallback = {}) const override {
        return m_storage.get(key).value_or(std::string(fallback));
    }
    void set(std::string_view key, std::string_view value) override { m_storage.set(key, value); }
    void remove(std::string_view key) override { m_storage.remove(key); }

  private:
    BrowserStorage m_storage;
};

// Secrets in the browser ("okey.secret." keys), apart from the settings. A page can keep nothing
// safer that it must read back itself: the origin's storage is closed to every other site, and
// the page's content policy lets no script but its own run, so no other code reads it.
class BrowserCredentialStore final : public CredentialStore {
  public:
    BrowserCredentialStore() : m_storage("okey.secret.") {}

    std::optional<std::string> get(std::string_view key) const override {
        return m_storage.get(key);
    }
    void set(std::string_view key, std::string_view secret) override { m_storage.set(key, secret); }
    void remove(std::string_view key) override { m_storage.remove(key); }
    std::string_view kind() const override { return "browser storage"; }

  private:
    BrowserStorage m_storage;
};

}  // namespace okey
