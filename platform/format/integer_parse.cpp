#include "platform/format/integer_parse.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace okey::fmt {
namespace {

// Long texts are cut in the message: it goes to the log and the server's error report.
std::string shown(std::string_view text) {
    constexpr std::size_t kMaxShown = 64;
    if (text.size() <= kMaxShown) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kMaxShown)) + "...\"";
}

template <typename Int>
Int parseStrict(std::string_view text, const char* typeName) {
    // from_chars takes a '-' but not a '+', and would take "+-1" once the '+' is skipped, so the
    // sign is checked here and the rest must be digits.
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
        throw FormatError("not " + std::string(typeName) + ": " + shown(text));
    }
    // Parsed as the widest type so that "-0" is a valid byte and overflow is told apart.
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec == std::errc() && end != digits.data() + digits.size()) {
        throw FormatError("not " + std::string(typeName) + ": " + shown(text));
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
    // A signed type reaches one further below zero; an unsigned one only to "-0".
    constexpr std::uint64_t kMaxNegative = std::numeric_limits<Int>::is_signed ? kMax + 1 : 0;
    const std::uint64_t maxMagnitude = negative ? kMaxNegative : kMax;
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && magnitude > maxMagnitude)) {
        throw FormatError("out of range for " + std::string(typeName) + ": " + shown(text));
    }
    if (ec != std::errc()) throw FormatError("not " + std::string(typeName) + ": " + shown(text));
    if (!negative) return static_cast<Int>(magnitude);
    if (magnitude == 0) return 0;
    // Two's complement: -(magnitude - 1) - 1 stays inside the range for the minimum too.
    return static_cast<Int>(-static_cast<std::int64_t>(magnitude - 1) - 1);
}

}  // namespace

std::int16_t parseInt16(std::string_view text) {
    return parseStrict<std::int16_t>(text, "a 16-bit integer");
}
std::int32_t parseInt32(std::string_view text) {
    return parseStrict<std::int32_t>(text, "a 32-bit integer");
}
std::int64_t parseInt64(std::string_view text) {
    return parseStrict<std::int64_t>(text, "a 64-bit integer");
}
std::uint8_t parseByte(std::string_view text) {
    return parseStrict<std::uint8_t>(text, "a byte");
}

}  // namespace okey::fmt
