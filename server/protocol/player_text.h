#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace okey::server {

// Code points of valid UTF-8 text without control characters; nullopt otherwise.
std::optional<size_t> printableLength(std::string_view text);

bool isValidName(std::string_view name);  // 3 to 20 code points, printable
// Chat lines: printable, at most 200 code points, not only spaces.
bool isValidChat(std::string_view line);

}  // namespace okey::server
