#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock/wall_clock.h"
#include "platform/format/date_time.h"

// The texts of the chats and the profile panel, worked out apart from the screen.
namespace okey::social {

// The table log is dropped whole once it holds more than this when a chat line arrives, a
// friend's history likewise when a line of that friend arrives. Counted as the log's own
// characters (UTF-16 units, so a letter outside the basic plane counts twice).
inline constexpr std::size_t kTableLogCap = 10000;
inline constexpr std::size_t kFriendHistoryCap = 20000;

// UTF-16 units of UTF-8 text; a byte that starts no valid sequence counts as one.
std::size_t utf16Length(std::string_view utf8);

// "<size=21>[HH:mm]</size> ": the stamp before every chat line.
std::string chatStamp(const LocalDateTime& at);

// A table chat line after its stamp. p is the sender's seat as the server wrote it: 0 for a
// spectator (grey name), 1..4 a seat (its colour), above 4 the text alone. Name and text were
// typed by people and show exactly as typed. A negative seat throws std::out_of_range.
std::string tableChatEntry(int p, std::string_view name, std::string_view msg);

// A friend chat line after its stamp: the friend's name in green, the own in blue.
std::string friendChatEntry(bool own, std::string_view name, std::string_view text);

// Text 1 of the profile: the wins and their share of all games, rounded up ("3<color=#ffffff90>
// %75</color>"); a player without games shows 0 %. Negative counts throw std::out_of_range.
std::string winShareText(std::int64_t win, std::int64_t lost);

// "Bugün HH:mm", "Dün HH:mm", "2 gün önce HH:mm", else "dd.MM.yyyy", by the calendar days between
// the moment last seen and today.
std::string lastSeenText(const fmt::DateTime& seen, const LocalDateTime& now);

// What a notification box's countdown shows for its running value: the nearest whole number,
// halves to the even one, as the game's rounding does.
int countdownShown(float value);

}  // namespace okey::social
