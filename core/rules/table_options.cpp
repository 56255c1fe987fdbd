/*
 * Reads table options from message fields and words them for the screen.
 */
#include "core/rules/table_options.h"

#include "platform/format/integer_parse.h"

namespace okey::rules {

FriendGame friendGameFromFields(std::string_view s, std::string_view g, std::string_view d) {
    return {.seri = fmt::parseInt32(s) != 0,
            .gostergeli = fmt::parseInt32(g) != 0,
            .dual = fmt::parseInt32(d) != 0};
}

// The trailing space is part of the text, and dual does not appear in it.
std::string tableTypeText(const FriendGame& options) {
    return std::string(options.seri ? "Seri, " : "Normal, ") +
           (options.gostergeli ? "Göstergeli " : "Göstergesiz ");
}

}  // namespace okey::rules
