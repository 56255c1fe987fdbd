#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/settings/key_value_store.h"

namespace okey {

// The settings over the build settings this run derives (the Graph address of the server it
// connects to): what the stored settings hold wins, and a derived value is never written, so the
// next run with another server derives its own.
class SettingsOverRunDefaults final : public KeyValueStore {
  public:
    SettingsOverRunDefaults(KeyValueStore& file, std::map<std::string, std::string, std::less<>> d)
        : m_file(file), m_defaults(std::move(d)) {}

    bool has(std::string_view key) const override {
        return m_file.has(key) || m_defaults.contains(key);
    }
    std::string get(std::string_view key, std::string_view fallback) const override {
        if (m_file.has(key)) return m_file.get(key);
        if (auto it = m_defaults.find(key); it != m_defaults.end()) return it->second;
        return std::string(fallback);
    }
    void set(std::string_view key, std::string_view value) override { m_file.set(key, value); }
    void remove(std::string_view key) override { m_file.remove(key); }

  private:
    KeyValueStore& m_file;
    std::map<std::string, std::string, std::less<>> m_defaults;
};

}  // namespace okey
