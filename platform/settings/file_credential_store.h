#pragma once

#include <filesystem>

#include "platform/settings/credential_store.h"
#include "platform/settings/text_map_file.h"

namespace okey {

// Secrets in "credentials" inside a private folder (0700, the file 0600), kept apart from the
// settings: the fallback where no keyring service runs. The default folder is
// defaultDataFolder(). A file that belongs to another user is never read or trusted.
class FileCredentialStore : public CredentialStore {
  public:
    explicit FileCredentialStore(std::filesystem::path folder);

    std::optional<std::string> get(std::string_view key) const override;
    void set(std::string_view key, std::string_view secret) override;
    void remove(std::string_view key) override;
    std::string_view kind() const override { return "file"; }

    const std::filesystem::path& file() const { return m_file; }

  private:
    void save(const TextMap& secrets) const;

    std::filesystem::path m_file;
    TextMap m_secrets;
};

}  // namespace okey
