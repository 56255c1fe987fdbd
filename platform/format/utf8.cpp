/*
 * Decodes UTF-8 by hand, one sequence at a time. decodeUtf8 holds the rules of the encoding, and
 * the scanning functions walk a text by adding the byte count it returns to their position. Inside
 * the text that count is at least 1, even for a broken byte, so these loops end. Nothing here
 * keeps state or throws.
 */
#include "platform/format/utf8.h"

namespace okey::fmt {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

Utf8Char decodeUtf8(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return {};
    const auto lead = static_cast<unsigned char>(text[pos]);
    // ASCII stands for itself. Every later branch deals with bytes of 0x80 and above.
    if (lead < 0x80) return {lead, 1, true};
    // The length of 1 makes a caller step over the lead byte alone and try the next byte as a
    // fresh start.
    const Utf8Char invalid{kReplacementCharacter, 1, false};
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The allowed range of the second byte rules out overlong forms, UTF-16 surrogates and code
    // points above U+10FFFF, so the bytes after it need only be continuations.
    unsigned char low = 0x80, high = 0xBF;
    // The lead's high bits give the length and its low bits the top of the code point. 0xC0 and
    // 0xC1 are left out because they could only spell values below 0x80 in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        // E0 80..9F would spell a value below U+0800, which fits in two bytes; ED A0..BF would
        // land in the surrogates D800..DFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return invalid;
    }
    // pos is below text.size() here, so the subtraction cannot wrap, and the reads below stay
    // inside the text.
    if (text.size() - pos < length) return invalid;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (second < low || second > high) return invalid;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(c)) return invalid;
        // Each continuation adds six bits: C5 9F starts as 0x05, becomes 0x140 after the shift and
        // ends as 0x15F, the letter ş.
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    return {codePoint, length, true};
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t pos) {
    const Utf8Char c = decodeUtf8(text, pos);
    return c.valid ? c.bytes : 0;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = decodeUtf8(text, pos);
        if (!c.valid) return false;
        pos += c.bytes;
    }
    return true;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) pos += decodeUtf8(text, pos).bytes;
    return count;
}

std::string_view utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (; pos < text.size() && count > 0; --count) pos += decodeUtf8(text, pos).bytes;
    return text.substr(0, pos);
}

std::string toValidUtf8(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = decodeUtf8(text, pos);
        if (c.valid) {
            out.append(text.substr(pos, c.bytes));
        } else {
            // One bad byte becomes three, so the result may outgrow the space reserved above.
            out += kReplacement;
        }
        pos += c.bytes;
    }
    return out;
}

bool isControlCharacter(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x2028 ||
           codePoint == 0x2029;
}

bool isDirectionMark(char32_t codePoint) {
    return (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

std::string printableUtf8(std::string_view text, std::size_t maxCharacters) {
    std::string out;
    std::size_t kept = 0;
    for (std::size_t pos = 0; pos < text.size() && kept < maxCharacters;) {
        const Utf8Char c = decodeUtf8(text, pos);
        if (c.valid && !isControlCharacter(c.codePoint) && !isDirectionMark(c.codePoint)) {
            out.append(text.substr(pos, c.bytes));
            // Dropped characters do not use up the limit: with a limit of 2, a tab followed by
            // "abc" gives "ab".
            ++kept;
        }
        pos += c.bytes;
    }
    return out;
}

}  // namespace okey::fmt
