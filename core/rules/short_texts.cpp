/*
 * Shortens chip counts and names by characters rather than bytes, so a cut never splits a UTF-8
 * letter.
 */
#include "core/rules/short_texts.h"

#include <cstddef>

#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/format/utf8.h"

namespace okey::rules {
namespace {

std::string grouped(std::string_view digits) {
    return fmt::formatThousands(fmt::parseInt64(digits));
}

}  // namespace

std::string subScore(std::string_view score) {
    // Parsed before any cut, so that a bad tail throws instead of being dropped.
    const std::int64_t value = fmt::parseInt64(score);
    const std::size_t length = fmt::utf8Length(score);
    // A negative count needs one character more before it is cut, for its sign.
    const std::size_t sign = score.starts_with('-') ? 1 : 0;
    if (length >= 10 + sign) return grouped(fmt::utf8Prefix(score, length - 6)) + "MR";
    // "-1234567" has 8 characters, just enough with its sign, and becomes "-1.234M"; "-123456"
    // stays whole as "-123.456".
    if (length >= 7 + sign) return grouped(fmt::utf8Prefix(score, length - 3)) + "M";
    return fmt::formatThousands(value);
}

std::string dotSim(std::string_view name) {
    if (fmt::utf8Length(name) < 12) return std::string(name);
    const std::string_view ten = fmt::utf8Prefix(name, 10);
    // ten.size() is a byte count, and so the offset where the eleventh character starts.
    if (name[ten.size()] == ' ') return std::string(ten) + ".";
    return std::string(fmt::utf8Prefix(name, 11)) + ".";
}

}  // namespace okey::rules
