#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace okey {

using TextMap = std::map<std::string, std::string, std::less<>>;

// The file form of the settings and of the credential file: one JSON object of text values, one
// member a line, so a person can read and mend it.
std::string writeTextMap(const TextMap& values);
// Nothing when the text is not such an object (a damaged file).
std::optional<TextMap> readTextMap(std::string_view text);

}  // namespace okey
