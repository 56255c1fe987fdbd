#include "server/protocol/player_text.h"

#include "platform/format/utf8.h"

namespace okey::server {

std::optional<size_t> printableLength(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const fmt::Utf8Char c = fmt::decodeUtf8(text, i);
        if (!c.valid || fmt::isControlCharacter(c.codePoint)) return std::nullopt;
        i += c.bytes;
    }
    return count;
}

bool isValidName(std::string_view name) {
    // A name is shown in every list and at every table: what the printable filter would change
    // is refused rather than quietly altered.
    if (fmt::printableUtf8(name) != name) return false;
    const size_t length = fmt::utf8Length(name);
    if (length < 3 || length > 20) return false;
    return name.front() != ' ' && name.back() != ' ';
}

std::string tidyLine(std::string_view text, size_t maxCodePoints) {
    std::string out = fmt::printableUtf8(text, maxCodePoints);
    if (out.find_first_not_of(' ') == std::string::npos) out.clear();
    return out;
}

}  // namespace okey::server
