#include "server/protocol/player_text.h"

#include <cstdint>

namespace okey::server {
namespace {

// The code point that starts at `i` and the bytes it takes; nullopt for bytes that are not
// UTF-8 (a bad lead or continuation, a cut sequence, an overlong form, a surrogate).
struct Decoded {
    uint32_t cp = 0;
    size_t bytes = 0;
};

std::optional<Decoded> decodeAt(std::string_view text, size_t i) {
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
    return Decoded{cp, extra + 1};
}

// C0, DEL, C1 and the line and paragraph separators would break a label or a log line.
bool isControl(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// Marks that turn the direction of the text after them: in a line of chat they would make one
// player's words run backwards over the next line's.
bool isDirectionControl(uint32_t cp) {
    return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::optional<size_t> printableLength(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        const auto decoded = decodeAt(text, i);
        if (!decoded || isControl(decoded->cp)) return std::nullopt;
        i += decoded->bytes;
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

std::string tidyLine(std::string_view text, size_t maxCodePoints) {
    std::string out;
    size_t kept = 0;
    for (size_t i = 0; i < text.size() && kept < maxCodePoints;) {
        const auto decoded = decodeAt(text, i);
        if (!decoded) {
            ++i;
            continue;
        }
        if (!isControl(decoded->cp) && !isDirectionControl(decoded->cp)) {
            out.append(text.substr(i, decoded->bytes));
            ++kept;
        }
        i += decoded->bytes;
    }
    if (out.find_first_not_of(' ') == std::string::npos) out.clear();
    return out;
}

}  // namespace okey::server
