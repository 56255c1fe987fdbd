#pragma once

#include <chrono>
#include <memory>

#include "platform/settings/credential_store.h"

namespace okey {

// Secrets in the desktop keyring through the Secret Service (GNOME Keyring, KWallet), stored under
// the attribute "key" of the schema "org.okey.Credential". Every call is cut off after
// `callTimeout`, so a keyring that stops answering (or an unlock prompt nobody answers) fails
// the call with StorageError instead of freezing the game.
class SecretServiceCredentialStore : public CredentialStore {
  public:
    // The store when a session bus exists and a Secret Service on it answers within `timeout`;
    // nothing otherwise. Never waits longer than `timeout`, even on a bus that does not answer.
    static std::unique_ptr<SecretServiceCredentialStore> connect(
        std::chrono::milliseconds timeout,
        std::chrono::milliseconds callTimeout = std::chrono::seconds(5));

    std::optional<std::string> get(std::string_view key) const override;
    void set(std::string_view key, std::string_view secret) override;
    void remove(std::string_view key) override;
    std::string_view kind() const override { return "Secret Service"; }

  private:
    explicit SecretServiceCredentialStore(std::chrono::milliseconds callTimeout)
        : m_callTimeout(callTimeout) {}

    std::chrono::milliseconds m_callTimeout;
};

}  // namespace okey
