/*
 * Applies a new list of seated players to the table: it validates the list, clears the seat views,
 * seats the players again and updates the status text and pot. A list of one player ends a running
 * hand. The pot is worked out early, while its parsing can still fail without effect, and shown
 * only when no hand is running.
 */
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/rules/table_options.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "table/seat_entries.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr const char* kNewHandText = "Yeni Oyun Başlıyor...";

// The pot before a hand: every seated player's stake.
std::string potBeforeHand(const std::string& stake, std::size_t players) {
    // Overflow is refused, not wrapped: a stake of 2500 with 4 players gives 10000, while a
    // product beyond 64 bits throws.
    std::int64_t pot = 0;
    if (__builtin_mul_overflow(fmt::parseInt64(stake), static_cast<std::int64_t>(players), &pot))
        throw std::out_of_range("pot of stake " + stake + " overflows");
    return fmt::formatThousands(pot);
}

}  // namespace

void FunctionsScript::playersList(const json::Value& msg) {
    FunctionsState& s = m_state;
    // Read and checked before anything changes, so a bad list leaves the table as it was.
    const std::vector<table::PlayerEntry> entries = table::playerEntries(msg["oyuncu"]);
    // The count is stored in one byte; 256 entries would otherwise become 0.
    if (entries.size() > 0xFF) throw std::out_of_range("players list too long");
    const auto n = static_cast<std::uint8_t>(entries.size());
    // Anticipates the end of the hand at n == 1 further down, so the pot is ready whenever it will
    // be shown.
    const bool playingAfter = n != 1 && s.playing;
    const std::string pot = playingAfter ? std::string() : potBeforeHand(s.roomscriptscore, n);

    // Compares with the previous count, so it must come before playerLen is overwritten.
    if (n < s.playerLen) ToastBox2("Oyuncu masadan ayrıldı.");
    playerDef();
    s.reqStart = 0;
    s.playerLen = n;
    if (n == 1) whosTurn(msg["x"]);
    const bool seated = s.seat != 0;
    if (seated) {
        if (n == 1) {
            setText(childOf(s.StatusObj, 1), std::string(rules::kWaitingForOpponentsText));
            yeniStaka();
        }
    } else {
        setText(childOf(s.StatusObj, 1), std::string(rules::kSpectatorText));
    }
    if (n >= 2 && seated) setText(childOf(s.StatusObj, 1), kNewHandText);
    playerSit(msg);
    if (n == 1) s.playing = false;
    if (!s.playing) {
        setText(childOf(s.CanakObj, 2), pot);
        setShown(s.StatusObj, true);
    }
    // Remembers the id of the last entry, or nothing for an empty list, where back() would be
    // invalid.
    s.lastPlayerid = n == 0 ? std::string() : entries.back().pid;
}

}  // namespace okey
