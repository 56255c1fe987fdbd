#include "platform/settings/file_key_value_store.h"

#include <sys/stat.h>

#include "platform/settings/atomic_file.h"

namespace okey {

FileKeyValueStore::FileKeyValueStore(std::filesystem::path folder)
    : m_file(std::move(folder) / "settings.json") {
    const FileRead read = readOwnFile(m_file, std::nullopt);
    if (!read.contents) return;
    if (auto values = readTextMap(*read.contents)) {
        m_values = std::move(*values);
        return;
    }
    // A damaged file is kept aside for a person to look at rather than overwritten by the next
    // change.
    std::error_code ignored;
    std::filesystem::rename(m_file, m_file.string() + ".damaged", ignored);
}

bool FileKeyValueStore::has(std::string_view key) const {
    return m_values.contains(key);
}

std::string FileKeyValueStore::get(std::string_view key, std::string_view fallback) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::string(fallback) : it->second;
}

void FileKeyValueStore::set(std::string_view key, std::string_view value) {
    const auto it = m_values.find(key);
    if (it != m_values.end() && it->second == value) return;
    // The file is written first, so a failed write leaves memory and disk alike.
    TextMap changed = m_values;
    changed.insert_or_assign(std::string(key), std::string(value));
    save(changed);
    m_values = std::move(changed);
}

void FileKeyValueStore::remove(std::string_view key) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return;
    TextMap changed = m_values;
    changed.erase(changed.find(key));
    save(changed);
    m_values = std::move(changed);
}

void FileKeyValueStore::save(const TextMap& values) const {
    // Owner-only as well: "s_deviceid" is all it takes to log in as a guest account.
    createFolder(m_file.parent_path());
    writeFileAtomically(m_file, writeTextMap(values), S_IRUSR | S_IWUSR);
}

}  // namespace okey
