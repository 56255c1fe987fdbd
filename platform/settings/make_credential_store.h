#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/settings/credential_store.h"

namespace okey {

struct CredentialStoreOptions {
    // Where the owner-only file goes when no keyring answers; defaultDataFolder() when empty.
    std::filesystem::path fileFolder;
    bool trySecretService = true;
    // How long the start-up may wait for the keyring to answer.
    std::chrono::milliseconds probeTimeout{500};
};

// The keyring when a Secret Service answers in time, otherwise the owner-only file.
std::unique_ptr<CredentialStore> makeCredentialStore(const CredentialStoreOptions& options = {});

}  // namespace okey
