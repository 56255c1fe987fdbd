/*
 * Answers settings from a map alone; a stored empty text still counts as present, so has() is true
 * for it and get() returns it rather than the fallback.
 */
#pragma once

#include <map>
#include <string>

#include "platform/settings/key_value_store.h"

namespace okey {

// Settings that live only as long as the object: for tests.
class MemoryKeyValueStore : public KeyValueStore {
  public:
    bool has(std::string_view key) const override { return m_values.contains(key); }
    std::string get(std::string_view key, std::string_view fallback = {}) const override {
        const auto it = m_values.find(key);
        return it == m_values.end() ? std::string(fallback) : it->second;
    }
    void set(std::string_view key, std::string_view value) override {
        m_values.insert_or_assign(std::string(key), std::string(value));
    }
    void remove(std::string_view key) override {
        if (const auto it = m_values.find(key); it != m_values.end()) m_values.erase(it);
    }

  private:
    // The transparent comparator is what lets contains() and find() take a string_view key.
    std::map<std::string, std::string, std::less<>> m_values;
};

}  // namespace okey
