#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace okey::server {

// Code points of valid UTF-8 text without control characters; nullopt otherwise.
std::optional<size_t> printableLength(std::string_view text);

// 3 to 20 code points, printable, no direction marks, no character that shows nothing, one
// script (digits and signs aside), no space at either end.
bool isValidName(std::string_view name);
// The longest chat line another player reads, in code points.
constexpr size_t kChatLineLength = 200;

// A line another player will read: control and direction marks (U+200E, U+200F and U+061C
// too) and bytes that are not UTF-8
// taken out, cut to `maxCodePoints`; empty when nothing but spaces is left.
std::string tidyLine(std::string_view text, size_t maxCodePoints);

}  // namespace okey::server
