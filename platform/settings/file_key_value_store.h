#pragma once

#include <filesystem>

#include "platform/settings/key_value_store.h"
#include "platform/settings/text_map_file.h"

namespace okey {

// The settings kept in "settings.json" in a folder (defaultSettingsFolder(), or the one given by
// --settings-dir and by tests). Read once at construction; every change rewrites the file
// atomically, so a crash keeps the last complete set.
class FileKeyValueStore : public KeyValueStore {
  public:
    explicit FileKeyValueStore(std::filesystem::path folder);

    bool has(std::string_view key) const override;
    std::string get(std::string_view key, std::string_view fallback = {}) const override;
    void set(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;

    const std::filesystem::path& file() const { return m_file; }

  private:
    void save(const TextMap& values) const;

    std::filesystem::path m_file;
    TextMap m_values;
};

}  // namespace okey
