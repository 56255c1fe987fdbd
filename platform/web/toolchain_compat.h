#pragma once

// What the desktop's libraries give that the browser build's lack, so the same code builds for
// both; the browser build includes this header first in every C++ file.
//
// Debian's emscripten ships libc++ 14, whose std::from_chars and std::to_chars take integers
// only, so floating-point numbers are converted here with the same calls as on the desktop.
// Reading keeps from_chars' rules:
// no leading space or '+', the C locale whatever the environment, the longest prefix that is a
// number, result_out_of_range beyond the type's range. Writing gives to_chars' shortest form:
// the fewest digits that read back as the same number, fixed or scientific, whichever is shorter
// (fixed on a tie).
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000

namespace okey::web_charconv {

template <class Float, class Read>
std::from_chars_result readFloat(const char* first, const char* last, Float& value, Read read) {
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+' ||
        *first == '\r' || *first == '\f' || *first == '\v')
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    // strtod would read a hexadecimal "0x..."; from_chars' general format reads the "0" alone.
    const std::size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() > digits + 1 && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        text.resize(digits + 1);
    char* end = nullptr;
    errno = 0;
    const Float read_value = read(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = read_value;
    return {stop, std::errc{}};
}

// The shortest of fixed and scientific notation for the fewest digits that read back as `value`.
inline std::string shortestDecimal(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char scientific[40];
    for (int precision = 0; precision <= 17; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
        if (std::strtod(scientific, nullptr) == value) break;
    }
    // scientific is "[-]D[.DDD]e[+-]XX": its digits and exponent.
    std::string text(scientific);
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string sci = digits.substr(0, 1);
    if (digits.size() > 1) sci += "." + digits.substr(1);
    char tail[8];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    sci += tail;
    std::string fixed;
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1) {
        // A whole number: to_chars writes its exact digits, not the shortest ones padded.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
        fixed = whole;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    std::string out = fixed.size() <= sci.size() ? fixed : sci;
    return negative ? "-" + out : out;
}

inline std::to_chars_result writeDecimal(char* first, char* last, double value) {
    const std::string text = shortestDecimal(value);
    if (static_cast<std::size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

}  // namespace okey::web_charconv

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return okey::web_charconv::readFloat(first, last, value, std::strtof);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return okey::web_charconv::readFloat(first, last, value, std::strtod);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
    return okey::web_charconv::writeDecimal(first, last, value);
}

}  // namespace std

#endif

// glibc hands freed heap pages back to the system on request; the browser's heap only grows.
inline int malloc_trim(std::size_t) {
    return 0;
}
