#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json.h"

// The texts of the staff panel, its console reports and the sanction notices, worked out apart
// from the screen. The console shows them as plain text, so nothing a player wrote can style it;
// the runs of spaces in them are part of their look and are kept exactly.
namespace okey::staff {

// "\n" and 25 times "- ": the line between the parts of a report.
std::string separator();

// The single spaces that fill `used` characters up to `width`; none when there is no room left.
std::string filler(std::size_t used, std::size_t width);

// The summary of `admin[0]`. face and dev are the two partial player counts; a count that is no
// 32-bit whole number throws fmt::FormatError.
struct PanelFigures {
    std::string players;     // "OYUNCU SAYISI\n" and face + dev
    std::string partial;     // face + " / " + dev
    std::string complaints;  // "ŞİKAYETLER\n" and rep
};
PanelFigures panelFigures(const json::Value& summary);

// "sikayetler": "Son şikayetler: \n" and one line per complaint. A time that is no date throws.
std::string complaintsReport(const json::Value& complaints);

// "userq": the player's record. When a value cannot be read, `text` holds what came before it and
// `failure` says what it was.
struct UserReport {
    std::string text;
    std::string failure;  // empty when the whole record was read
};
UserReport userReport(const json::Value& userq);

// "userdip" and "userfc": what follows a user report.
std::string similarAccountsReport(const json::Value& userdip);
std::string friendsReport(const json::Value& userfc);

// "last10buy": "Son satın alımlar: \n" and one line per purchase. A time that is no date or a
// code that is no number throws.
std::string purchasesReport(const json::Value& purchases);

// What a sanctioned player is told of his own sanction.
struct SanctionNotice {
    enum class Kind { None, Toast, BanPanel };
    Kind kind = Kind::None;
    std::string text;
};
// `bandate` that is no date throws fmt::FormatError, whatever the kind.
SanctionNotice sanctionNotice(std::string_view bantype, std::string_view bandate);

// What the staff typed into the action form, read as the whole number the message carries: digits
// only, no sign, within range. Anything else is none.
std::optional<std::int64_t> playerIdOf(std::string_view typed);
std::optional<int> dayCountOf(std::string_view typed);

}  // namespace okey::staff
