/*
 * Keeps the secrets in a map read once at construction, so lookups never touch the disk. A change
 * is made on a copy, written out whole through save(), and only then moved into memory.
 */
#include "platform/settings/file_credential_store.h"

#include <sys/stat.h>

#include "platform/settings/atomic_file.h"

namespace okey {
namespace {

constexpr mode_t kPrivateFolder = S_IRWXU;
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;

}  // namespace

FileCredentialStore::FileCredentialStore(std::filesystem::path folder)
    : m_file(std::move(folder) / "credentials") {
    // A file that somehow became readable by others is closed again before it is read.
    const FileRead read = readOwnFile(m_file, kPrivateFile);
    if (!read.contents) return;
    if (auto secrets = readTextMap(*read.contents)) m_secrets = std::move(*secrets);
}

std::optional<std::string> FileCredentialStore::get(std::string_view key) const {
    const auto it = m_secrets.find(key);
    if (it == m_secrets.end()) return std::nullopt;
    return it->second;
}

void FileCredentialStore::set(std::string_view key, std::string_view secret) {
    TextMap changed = m_secrets;
    changed.insert_or_assign(std::string(key), std::string(secret));
    // If this throws, m_secrets is still the old map, so get() does not report a secret that was
    // never kept.
    save(changed);
    m_secrets = std::move(changed);
}

void FileCredentialStore::remove(std::string_view key) {
    const auto it = m_secrets.find(key);
    // An absent key returns before save(), so removing it writes nothing and cannot throw
    // StorageError.
    if (it == m_secrets.end()) return;
    TextMap changed = m_secrets;
    changed.erase(changed.find(key));
    save(changed);
    m_secrets = std::move(changed);
}

void FileCredentialStore::save(const TextMap& secrets) const {
    // The folder has to exist first, because the temporary file is created inside it.
    createFolder(m_file.parent_path(), kPrivateFolder);
    writeFileAtomically(m_file, writeTextMap(secrets), kPrivateFile);
}

}  // namespace okey
