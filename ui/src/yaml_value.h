#pragma once

#include <yaml-cpp/yaml.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/math.h"

namespace okey::ui {

// One value of a layout file together with the file it came from, so that every reading
// mistake can be reported at its place.
class Value {
  public:
    Value(const std::string& file, YAML::Node node) : m_file(&file), m_node(std::move(node)) {}

    const YAML::Node& yaml() const { return m_node; }
    const std::string& file() const { return *m_file; }
    Value operator[](const YAML::Node& child) const { return Value(*m_file, child); }

    [[noreturn]] void fail(const std::string& problem) const;

    bool isMap() const { return m_node.IsMap(); }
    bool isSequence() const { return m_node.IsSequence(); }
    bool isScalar() const { return m_node.IsScalar(); }

    std::string asString() const;
    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    Vec2 asVec2() const;
    Vec3 asVec3() const;    // [x, y] or [x, y, z]; z defaults to 0
    Vec3 asScale() const;   // a number for all axes, [x, y] (z = 1) or [x, y, z]
    Color asColor() const;  // "#RRGGBB" or "#RRGGBBAA"
    std::vector<std::string> asStringList() const;

    template <class E>
    E asEnum(std::initializer_list<std::pair<std::string_view, E>> names) const {
        const std::string text = asString();
        std::string allowed;
        for (auto& [name, value] : names) {
            if (name == text) return value;
            allowed += allowed.empty() ? "" : ", ";
            allowed += name;
        }
        fail("'" + text + "' is not one of " + allowed);
    }

    struct Entry;
    // The pairs of a mapping in file order; a key given twice is an error, since the second one
    // would silently win or lose depending on the reader.
    std::vector<Entry> entries() const;
    bool has(const char* key) const { return m_node.IsMap() && m_node[key]; }
    Value get(const char* key) const { return Value(*m_file, m_node[key]); }
    std::vector<Value> items() const;

  private:
    std::vector<float> numbers(std::size_t minCount, std::size_t maxCount,
                               std::string_view what) const;

    const std::string* m_file;
    YAML::Node m_node;
};

struct Value::Entry {
    std::string key;
    Value keyAt;  // the key itself, where a wrong key is reported
    Value value;
};

}  // namespace okey::ui
