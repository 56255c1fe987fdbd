/*
 * Turns counts, times and chat lines into the rich text that the social panels show. The functions
 * share no changing state, and the current time is passed in. Names and messages are escaped
 * before colour tags are put around them, so a player's text cannot bring tags of its own.
 */
#include "social/rules/social_texts.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "platform/format/date_time_format.h"
#include "platform/format/thousands.h"
#include "platform/format/utf8.h"
#include "platform/scene/rich_text.h"

namespace okey::social {

namespace {

constexpr std::string_view kSeatColours[] = {"<color=#61afef>", "<color=#98c379>",
                                             "<color=#FF6C6C>", "<color=#f4A520>"};
constexpr int kSeats = 4;

// Counting in whole days lets a difference run across the end of a month or year.
std::chrono::sys_days dayOf(int year, int month, int day) {
    return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{unsigned(month)} /
                                 std::chrono::day{unsigned(day)}};
}

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t bytes = fmt::utf8SequenceLength(utf8, i);
        // Four bytes encode a letter beyond the basic plane: a surrogate pair in UTF-16.
        units += bytes == 4 ? 2 : 1;
        // A length of 0 still counts as one unit and moves one byte on, or the loop would never
        // end.
        i += bytes == 0 ? 1 : bytes;
    }
    return units;
}

std::string chatStamp(const LocalDateTime& at) {
    const fmt::DateTime t{at.year, at.month, at.day, at.hour, at.minute, at.second, 0};
    return "<size=21>[" + fmt::formatDateTime(t, "HH:mm") + "]</size> ";
}

// Seat 0 is grey and seats 1 to 4 take colours 0 to 3 of the table. A higher number gives the
// message alone, without a name, and a negative one throws.
std::string tableChatEntry(int p, std::string_view name, std::string_view msg) {
    if (p < 0) throw std::out_of_range("chat: seat " + std::to_string(p) + " is no seat");
    const std::string text = escapeRichText(msg);
    if (p > kSeats) return text;
    const std::string_view colour = p == 0 ? "<color=#cccccc>" : kSeatColours[p - 1];
    return std::string(colour) + escapeRichText(name) + ":</color> " + text;
}

std::string friendChatEntry(bool own, std::string_view name, std::string_view text) {
    const std::string_view colour = own ? "<color=#61AFEF>" : "<color=#98C379>";
    return std::string(colour) + escapeRichText(name) + ":</color> " + escapeRichText(text);
}

// The share is rounded up: 1 won of 3 is (100 + 2) / 3 = 34, while 3 of 4 is (300 + 3) / 4 = 75.
// No games at all give 0 instead of a division by zero.
std::string winShareText(std::int64_t win, std::int64_t lost) {
    if (win < 0 || lost < 0) throw std::out_of_range("ps: a count of games below 0");
    const std::int64_t games = win + lost;
    // Whole numbers throughout: a share of exactly 75 % must not become 76 by rounding up.
    const std::int64_t share = games == 0 ? 0 : (100 * win + games - 1) / games;
    return fmt::formatThousands(win) + "<color=#ffffff90> %" + std::to_string(share) + "</color>";
}

// Calendar days count, not hours: seen at 23:50 and read at 00:10 is already yesterday. A day in
// the future gives a negative difference and falls through to the plain date.
std::string lastSeenText(const fmt::DateTime& seen, const LocalDateTime& now) {
    const auto days =
        (dayOf(now.year, now.month, now.day) - dayOf(seen.year, seen.month, seen.day)).count();
    const std::string time = fmt::formatDateTime(seen, "HH:mm");
    if (days == 0) return "Bugün " + time;
    if (days == 1) return "Dün " + time;
    if (days == 2) return "2 gün önce " + time;
    return fmt::formatDateTime(seen, "dd.MM.yyyy");
}

// In the default rounding mode halves go to the even number, so 10.5 and 9.5 both show 10.
int countdownShown(float value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace okey::social
