/*
 * Turns parsed YAML nodes into the typed values a layout needs, stopping at the first mistake with
 * a LayoutError that names its place. Each reader checks the node's kind, then converts it, and
 * hands any mismatch to fail(). Lists and mappings are split into child Values that carry their
 * own nodes, so a bad element is reported at its own position. A Value holds just a pointer to the
 * file name, so that string must outlive it and its children.
 */
#include "ui/src/yaml_value.h"

#include <charconv>
#include <cmath>
#include <set>

#include "ui/layout_error.h"

namespace okey::ui {

namespace {

std::string describe(const YAML::Node& n) {
    if (n.IsMap()) return "a mapping";
    if (n.IsSequence()) return "a list";
    if (n.IsNull()) return "nothing";
    return "'" + n.Scalar() + "'";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void Value::fail(const std::string& problem) const {
    const YAML::Mark mark = m_node.Mark();
    // Marks count from zero and are shifted by one below, so 0, 0 can stand for a node without a
    // position.
    if (mark.is_null()) throw LayoutError(*m_file, 0, 0, problem);
    throw LayoutError(*m_file, mark.line + 1, mark.column + 1, problem);
}

std::string Value::asString() const {
    if (!m_node.IsScalar()) fail("expected a text, found " + describe(m_node));
    return m_node.Scalar();
}

bool Value::asBool() const {
    bool b = false;
    if (!m_node.IsScalar() || !YAML::convert<bool>::decode(m_node, b))
        fail("expected true or false, found " + describe(m_node));
    return b;
}

int Value::asInt() const {
    if (m_node.IsScalar()) {
        const std::string& s = m_node.Scalar();
        int v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // from_chars stops at the first character it can't use, so the end check is what rejects
        // "12px" or "1.5"; a number too large for int sets ec.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return v;
    }
    fail("expected a whole number, found " + describe(m_node));
}

float Value::asFloat() const {
    if (m_node.IsScalar()) {
        const std::string& s = m_node.Scalar();
        float v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // from_chars also reads "nan" and "inf", which no position or size can be.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty() && std::isfinite(v))
            return v;
    }
    fail("expected a number, found " + describe(m_node));
}

std::vector<float> Value::numbers(std::size_t minCount, std::size_t maxCount,
                                  std::string_view what) const {
    // The callers index the result without checking, so the count has to be enforced here.
    if (!m_node.IsSequence() || m_node.size() < minCount || m_node.size() > maxCount)
        fail("expected " + std::string(what) + ", found " + describe(m_node));
    std::vector<float> out;
    for (const auto& item : m_node) out.push_back(Value(*m_file, item).asFloat());
    return out;
}

Vec2 Value::asVec2() const {
    auto n = numbers(2, 2, "[x, y]");
    return {n[0], n[1]};
}

Vec3 Value::asVec3() const {
    auto n = numbers(2, 3, "[x, y] or [x, y, z]");
    return {n[0], n[1], n.size() == 3 ? n[2] : 0.f};
}

Vec3 Value::asScale() const {
    // A single number fills all axes: 2 gives {2, 2, 2}, while [2, 3] gives {2, 3, 1}, since 1 is
    // the neutral scale.
    if (m_node.IsScalar()) {
        float s = asFloat();
        return {s, s, s};
    }
    auto n = numbers(2, 3, "a number, [x, y] or [x, y, z]");
    return {n[0], n[1], n.size() == 3 ? n[2] : 1.f};
}

Color Value::asColor() const {
    const std::string s = asString();
    const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    int channels[4] = {0, 0, 0, 255};
    // An accepted length is odd, so s[i + 1] stays in range. Pairs start at 1, 3, 5 and 7, and i /
    // 2 maps them to channels 0 to 3: "#FF8000" gives 255, 128, 0 and keeps alpha at 255.
    for (std::size_t i = 1; shapeOk && i < s.size(); i += 2) {
        const int hi = hexDigit(s[i]);
        const int lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) fail("'" + s + "' is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        channels[i / 2] = hi * 16 + lo;
    }
    if (!shapeOk) fail("'" + s + "' is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return Color::rgb255(channels[0], channels[1], channels[2], channels[3]);
}

std::vector<std::string> Value::asStringList() const {
    std::vector<std::string> out;
    for (const Value& item : items()) out.push_back(item.asString());
    return out;
}

std::vector<Value::Entry> Value::entries() const {
    if (!m_node.IsMap()) fail("expected a mapping of keys, found " + describe(m_node));
    std::vector<Entry> out;
    std::set<std::string> seen;
    for (const auto& kv : m_node) {
        Value key(*m_file, kv.first);
        std::string name = key.asString();
        // Failing on key rather than on the mapping points at the second occurrence.
        if (!seen.insert(name).second) key.fail("key '" + name + "' is given twice");
        out.push_back({std::move(name), key, Value(*m_file, kv.second)});
    }
    return out;
}

// An empty list is valid and gives an empty vector.
std::vector<Value> Value::items() const {
    if (!m_node.IsSequence()) fail("expected a list, found " + describe(m_node));
    std::vector<Value> out;
    for (const auto& item : m_node) out.emplace_back(*m_file, item);
    return out;
}

}  // namespace okey::ui
