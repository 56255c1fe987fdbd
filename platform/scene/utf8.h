#pragma once

#include <string>
#include <string_view>

namespace okey {

// Number of characters (code points) in well-formed UTF-8.
int utf8Length(std::string_view s);
// Byte offset of character `index` (clamped to the end).
size_t utf8Offset(std::string_view s, int index);
// The well-formed characters of `s`; broken sequences and control characters are dropped.
std::string utf8Printable(std::string_view s);

}  // namespace okey
