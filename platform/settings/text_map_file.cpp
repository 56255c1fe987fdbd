/*
 * Converts a text map to a JSON object and back, leaving the escaping to json::quote() and the
 * parsing to json::Document. Reading is all or nothing: one member that is not a string rejects
 * the whole text.
 */
#include "platform/settings/text_map_file.h"

#include "platform/json/json.h"

namespace okey {

std::string writeTextMap(const TextMap& values) {
    std::string text = "{";
    // The comma is written before each later member, so none trails the last; an empty map gives
    // "{\n}\n".
    const char* separator = "\n";
    for (const auto& [key, value] : values) {
        text += separator;
        text += "  " + json::quote(key) + ": " + json::quote(value);
        separator = ",\n";
    }
    text += "\n}\n";
    return text;
}

std::optional<TextMap> readTextMap(std::string_view text) {
    try {
        const auto document = json::Document::parse(text);
        const json::Value root = document.root();
        if (!root.isObject()) return std::nullopt;
        TextMap values;
        for (std::size_t i = 0; i < root.count(); ++i) {
            const json::Value value = root.memberValue(i);
            if (!value.isString()) return std::nullopt;
            values.insert_or_assign(std::string(root.memberKey(i)), value.text());
        }
        return values;
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

}  // namespace okey
