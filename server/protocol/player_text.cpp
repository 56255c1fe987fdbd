#include "server/protocol/player_text.h"

#include "platform/format/utf8.h"
#include "server/protocol/look_alike.h"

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
    if (name.front() == ' ' || name.back() == ' ') return false;
    return !hasInvisibleCharacter(name) && !mixesScripts(name);
}

std::string tidyLine(std::string_view text, size_t maxCodePoints) {
    std::string out;
    size_t kept = 0;
    const std::string printable = fmt::printableUtf8(text);
    for (size_t i = 0; i < printable.size() && kept < maxCodePoints;) {
        const fmt::Utf8Char c = fmt::decodeUtf8(printable, i);
        // The marks that turn the direction of the text around them, beside the embeddings and
        // isolates the printable filter takes out.
        const bool mark = c.codePoint == 0x200E || c.codePoint == 0x200F || c.codePoint == 0x061C;
        if (!mark) {
            out.append(printable, i, c.bytes);
            ++kept;
        }
        i += c.bytes;
    }
    if (out.find_first_not_of(' ') == std::string::npos) out.clear();
    return out;
}

}  // namespace okey::server
