#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace okey::fmt {

// Player names and chat lines are UTF-8 (Turkish letters take two bytes), so lengths and cuts count
// characters (code points), never bytes. Only well-formed UTF-8 is a character: no overlong form,
// no UTF-16 surrogate, nothing above U+10FFFF, no sequence cut short. Every other byte counts as
// one character of its own (shown as U+FFFD), so a broken text is still measured and cut without
// reading past its end, and a valid letter after a broken one is never swallowed.

struct Utf8Char {
    char32_t codePoint = 0;  // U+FFFD when the byte starts no valid sequence
    std::size_t bytes = 0;   // 1 for an invalid byte; 0 only at or past the end
    bool valid = false;
};

// The character that starts at text[pos].
Utf8Char decodeUtf8(std::string_view text, std::size_t pos);
// Bytes of the valid UTF-8 sequence starting at text[pos], or 0 when none starts there.
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos);

bool isValidUtf8(std::string_view text);
std::size_t utf8Length(std::string_view text);
// The first `count` characters; a character is never split.
std::string_view utf8Prefix(std::string_view text, std::size_t count);
// The text with every invalid byte replaced by U+FFFD, so it can go into a JSON frame.
std::string toValidUtf8(std::string_view text);

// C0, DEL, C1 and the line and paragraph separators: they would break a label or a log line.
bool isControlCharacter(char32_t codePoint);
// Embeddings, overrides and isolates turn the direction of the text after them: in a name or a
// chat line they would make one player's words run backwards over the next.
bool isDirectionMark(char32_t codePoint);
// What a person may write for others to read: the valid characters of `text` that are neither
// controls nor direction marks, at most `maxCharacters` of them.
std::string printableUtf8(std::string_view text, std::size_t maxCharacters = std::string::npos);

}  // namespace okey::fmt
