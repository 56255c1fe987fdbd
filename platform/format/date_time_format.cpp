/*
 * Expands a date pattern from left to right, treating each run of one repeated letter as a field
 * and copying other characters. Field values are written without a range check. An unknown run
 * throws, so the caller never gets partial text.
 */
#include "platform/format/date_time_format.h"

#include "platform/format/format_error.h"

namespace okey::fmt {
namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The width counts digits only, so -5 at width 2 gives "-05"; longer numbers are not cut.
void appendPadded(std::string& out, int value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

std::string formatDateTime(const DateTime& t, std::string_view pattern) {
    std::string out;
    for (std::size_t pos = 0; pos < pattern.size();) {
        if (!isLetter(pattern[pos])) {
            out += pattern[pos++];
            continue;
        }
        // A run ends where the letter changes, so "yyyyMMdd" splits into three fields without
        // separators, while a lone "M" is rejected below.
        std::size_t end = pos;
        while (end < pattern.size() && pattern[end] == pattern[pos]) ++end;
        const std::string_view token = pattern.substr(pos, end - pos);
        if (token == "yyyy") {
            appendPadded(out, t.year, 4);
        } else if (token == "yy") {
            // 2005 leaves 5, padded to "05".
            appendPadded(out, t.year % 100, 2);
        } else if (token == "MM") {
            appendPadded(out, t.month, 2);
        } else if (token == "dd") {
            appendPadded(out, t.day, 2);
        } else if (token == "HH") {
            appendPadded(out, t.hour, 2);
        } else if (token == "mm") {
            appendPadded(out, t.minute, 2);
        } else if (token == "ss") {
            appendPadded(out, t.second, 2);
        } else if (token == "fff") {
            appendPadded(out, t.millisecond, 3);
        } else {
            throw FormatError("unknown date pattern part \"" + std::string(token) + "\" in \"" +
                              std::string(pattern) + "\"");
        }
        pos = end;
    }
    return out;
}

}  // namespace okey::fmt
