/*
 * Turns a player message into one line of text and back. Both directions share the same head of
 * version, kind letter and account, and the kind decides what follows: a frame to the end of the
 * line, three sanction fields, or nothing. The reader cuts the head off with split, then checks
 * the remainder by kind, so a change to the writer's layout needs the same change in the reader.
 */
#include "server/cluster/player_message.h"

#include <boost/json/parse.hpp>
#include <charconv>
#include <vector>

namespace okey::server {
namespace {

constexpr std::string_view kVersion = "okey1";

char letterOf(PlayerMessage::Kind kind) {
    switch (kind) {
        case PlayerMessage::Kind::frame:
            return 'f';
        case PlayerMessage::Kind::idleFrame:
            return 'i';
        case PlayerMessage::Kind::sanction:
            return 's';
        case PlayerMessage::Kind::displaced:
            return 'd';
    }
    // Reached only by a value outside the enum; kindOf knows no such letter, so the reader refuses
    // the line.
    return '?';
}

std::optional<PlayerMessage::Kind> kindOf(std::string_view letter) {
    if (letter == "f") return PlayerMessage::Kind::frame;
    if (letter == "i") return PlayerMessage::Kind::idleFrame;
    if (letter == "s") return PlayerMessage::Kind::sanction;
    if (letter == "d") return PlayerMessage::Kind::displaced;
    return std::nullopt;
}

// Plain decimal digits, nothing else (no sign, no space, no leading zero but "0" itself).
std::optional<int64_t> number(std::string_view text) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" is caught by the end
    // check; a number too large for int64_t is caught by ec.
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// The first `count` words separated by one space each, and what follows the last separator.
bool split(std::string_view text, size_t count, std::vector<std::string_view>& words,
           std::string_view& rest) {
    for (size_t i = 0; i < count; ++i) {
        const size_t space = text.find(' ');
        if (space == std::string_view::npos) {
            // The last word may end the text: with count 3, "okey1 d 42" gives three words and an
            // empty rest, while "okey1 d" runs out at the second word and fails.
            if (i + 1 != count) return false;
            words.push_back(text);
            rest = {};
            return true;
        }
        words.push_back(text.substr(0, space));
        text.remove_prefix(space + 1);
    }
    rest = text;
    return true;
}

}  // namespace

std::string writePlayerMessage(const PlayerMessage& m) {
    std::string text(kVersion);
    text += ' ';
    text += letterOf(m.kind);
    text += ' ';
    text += std::to_string(m.account);
    switch (m.kind) {
        case PlayerMessage::Kind::frame:
        case PlayerMessage::Kind::idleFrame:
            text += ' ';
            // The frame goes last and unquoted because it may hold spaces itself; the reader takes
            // all that follows the account's separator.
            text += m.frame;
            break;
        case PlayerMessage::Kind::sanction:
            text += ' ' + std::to_string(m.banType) + ' ' + std::to_string(m.date) + ' ' +
                    (m.logOut ? '1' : '0');
            break;
        case PlayerMessage::Kind::displaced:
            break;
    }
    return text;
}

std::optional<PlayerMessage> readPlayerMessage(std::string_view text) {
    if (text.size() > kPlayerMessageMostBytes) return std::nullopt;
    std::vector<std::string_view> words;
    std::string_view rest;
    if (!split(text, 3, words, rest) || words[0] != kVersion) return std::nullopt;
    const auto kind = kindOf(words[1]);
    const auto account = number(words[2]);
    if (!kind || !account || *account < 1) return std::nullopt;
    PlayerMessage m;
    m.kind = *kind;
    m.account = *account;
    switch (m.kind) {
        case PlayerMessage::Kind::frame:
        case PlayerMessage::Kind::idleFrame: {
            boost::system::error_code ec;
            // Parsed only to check it: the frame is passed on as the text that came, not written
            // out again from the parsed value.
            const auto frame = boost::json::parse(rest, ec);
            if (ec || !frame.is_object()) return std::nullopt;
            m.frame = std::string(rest);
            return m;
        }
        case PlayerMessage::Kind::sanction: {
            std::vector<std::string_view> fields;
            std::string_view none;
            if (!split(rest, 3, fields, none) || !none.empty()) return std::nullopt;
            const auto banType = number(fields[0]);
            const auto date = number(fields[1]);
            if (!banType || *banType > 4 || !date || (fields[2] != "0" && fields[2] != "1")) {
                return std::nullopt;
            }
            m.banType = static_cast<int>(*banType);
            m.date = *date;
            m.logOut = fields[2] == "1";
            return m;
        }
        case PlayerMessage::Kind::displaced:
            // split leaves rest empty for "okey1 d 42" and for "okey1 d 42 " alike, so the
            // trailing space needs a test of its own.
            if (!rest.empty() || text.ends_with(' ')) return std::nullopt;
            return m;
    }
    return std::nullopt;
}

}  // namespace okey::server
