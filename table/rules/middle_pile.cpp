/*
 * Keeps the middle pile's counter as text, from a starting size that falls by 14 with each player
 * from two to four.
 */
#include "table/rules/middle_pile.h"

#include "platform/format/integer_parse.h"

namespace okey::rules {

std::uint8_t tileCount(std::uint8_t playerLen) {
    switch (playerLen) {
        case 2:
            return 76;
        case 3:
            return 62;
        case 4:
            return 48;
        default:
            return 0;
    }
}

std::string pileTextAtHandStart(std::uint8_t playerLen) {
    return playerLen > 1 ? std::to_string(tileCount(playerLen)) : "T";
}

std::string pileTextAfterDraw(std::string_view pileText, std::uint8_t playerLen) {
    if (pileText.empty()) return {};
    std::string next = std::to_string(fmt::parseInt32(pileText) - 1);
    // With four players "48" becomes "47", while "1" would become "0" and so gives "48".
    if (next == "0") return std::to_string(tileCount(playerLen));
    return next;
}

}  // namespace okey::rules
