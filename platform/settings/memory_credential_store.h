/*
 * Holds the secrets in a map and touches no disk, so there is no storage failure for set() or
 * remove() to report.
 */
#pragma once

#include <map>
#include <string>

#include "platform/settings/credential_store.h"

namespace okey {

// Secrets that live only as long as the object: for tests.
class MemoryCredentialStore : public CredentialStore {
  public:
    std::optional<std::string> get(std::string_view key) const override {
        const auto it = m_secrets.find(key);
        if (it == m_secrets.end()) return std::nullopt;
        return it->second;
    }
    void set(std::string_view key, std::string_view secret) override {
        m_secrets.insert_or_assign(std::string(key), std::string(secret));
    }
    void remove(std::string_view key) override {
        // An unknown key is ignored, as in the file store.
        if (const auto it = m_secrets.find(key); it != m_secrets.end()) m_secrets.erase(it);
    }
    std::string_view kind() const override { return "memory"; }

  private:
    // The transparent std::less<> lets find() take a string_view without building a std::string
    // first.
    std::map<std::string, std::string, std::less<>> m_secrets;
};

}  // namespace okey
