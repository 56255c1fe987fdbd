/*
 * Counts, indexes and filters UTF-8 text by code point. Counting and indexing rely on a character
 * having exactly one byte that is not a continuation byte, and do not validate; the filter checks
 * a sequence in full before keeping it.
 */
#include "platform/scene/utf8.h"

namespace okey {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed sequence at s[i], or 0.
size_t sequenceLength(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    char32_t cp = 0;
    if (c < 0x80) return 1;
    // C0 and C1 could start only overlong forms of ASCII, and F5 upwards only values above 10FFFF.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(cc)) return 0;
        // Each continuation byte adds six bits: E2 82 AC builds up as 2, 82, 20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF) return 0;
    return n;
}

}  // namespace

int utf8Length(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

// In "aéb", index 2 is byte 3, because é takes two bytes; index 3 gives the size, 4.
size_t utf8Offset(std::string_view s, int index) {
    if (index <= 0) return 0;
    int seen = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (!isContinuation(static_cast<unsigned char>(s[i])) && seen++ == index) return i;
    return s.size();
}

std::string utf8Printable(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = sequenceLength(s, i);
        if (n == 0) {
            // Skips one byte only, so a good character after a broken start survives: C3 41 keeps
            // the A.
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        const bool control = n == 1 && (c < 0x20 || c == 0x7F);
        if (!control) out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace okey
