/*
 * Picks the secret store by trying the keyring first and falling back to the file store, which
 * reads its file as soon as it is built.
 */
#include "platform/settings/make_credential_store.h"

#include "platform/settings/file_credential_store.h"
#include "platform/settings/secret_service_credential_store.h"
#include "platform/settings/user_folders.h"

namespace okey {

std::unique_ptr<CredentialStore> makeCredentialStore(const CredentialStoreOptions& options) {
    if (options.trySecretService) {
        if (auto keyring = SecretServiceCredentialStore::connect(options.probeTimeout)) {
            return keyring;
        }
    }
    // Reached both when the keyring is switched off and when connect() returns null.
    return std::make_unique<FileCredentialStore>(options.fileFolder.empty() ? defaultDataFolder()
                                                                            : options.fileFolder);
}

}  // namespace okey
