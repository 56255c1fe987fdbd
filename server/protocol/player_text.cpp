#include "server/protocol/player_text.h"

#include <cstdint>

namespace okey::server {

std::optional<size_t> printableLength(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0;
        size_t extra = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            return std::nullopt;
        }
        if (i + extra >= text.size()) return std::nullopt;
        for (size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        const bool overlong =
            (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        // C0, DEL, C1 and the line and paragraph separators would break a label or a log line.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            return std::nullopt;
        }
        i += extra + 1;
        ++count;
    }
    return count;
}

bool isValidName(std::string_view name) {
    auto length = printableLength(name);
    if (!length || *length < 3 || *length > 20) return false;
    return name.front() != ' ' && name.back() != ' ';
}

bool isValidChat(std::string_view line) {
    auto length = printableLength(line);
    return length && *length >= 1 && *length <= 200 &&
           line.find_first_not_of(' ') != std::string_view::npos;
}

}  // namespace okey::server
