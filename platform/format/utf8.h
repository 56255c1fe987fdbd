#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace okey::fmt {

// Player names and chat lines are UTF-8 (Turkish letters take two bytes), so lengths and cuts count
// characters (code points), never bytes. A byte that does not start a valid sequence counts as one
// character of its own, so a broken name is still measured and cut without reading past its end.

// Bytes of the valid UTF-8 sequence starting at text[pos], or 0 when none starts there.
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos);

bool isValidUtf8(std::string_view text);
std::size_t utf8Length(std::string_view text);
// The first `count` characters; a character is never split.
std::string_view utf8Prefix(std::string_view text, std::size_t count);
// The text with every invalid byte replaced by U+FFFD, so it can go into a JSON frame.
std::string toValidUtf8(std::string_view text);

}  // namespace okey::fmt
