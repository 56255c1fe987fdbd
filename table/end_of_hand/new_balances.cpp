#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/rules/short_texts.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/tween/tweener.h"
#include "table/end_of_hand/win_streak.h"
#include "table/rules/seats.h"
#include "table/seat_view.h"

// The chip balances after a hand ("score"): the seat views, the own balance and the win streak.
namespace okey {

using namespace scene_access;
using namespace table;

namespace {

// A win counts for the streak only above this gain.
constexpr std::int64_t kStreakGain = 100;
constexpr double kCountUpSeconds = 4;

struct BalanceEntry {
    std::uint8_t seat = 0;  // 0: the entry names no seat view
    std::string score;
    std::string chipLabel;  // the seat view's short form of the score
    bool own = false;
    std::int64_t balance = 0;  // own entries only
    std::int64_t gain = 0;     // own entries at the table only: the score less the balance before
};

std::int64_t gainOf(std::int64_t balance, std::int64_t before) {
    std::int64_t gain = 0;
    if (__builtin_sub_overflow(balance, before, &gain))
        throw std::out_of_range("chip gain out of range: " + std::to_string(balance));
    return gain;
}

// The balance shown on the way from `from` to `to`, `t` of the way there (0..1).
std::int64_t between(std::int64_t from, std::int64_t to, float t) {
    const double shown =
        static_cast<double>(from) + (static_cast<double>(to) - static_cast<double>(from)) * t;
    const double low = static_cast<double>(std::min(from, to));
    const double high = static_cast<double>(std::max(from, to));
    // Both ends are exact 64-bit values; a double near them may round past them.
    if (shown <= low) return std::min(from, to);
    if (shown >= high) return std::max(from, to);
    return std::llround(shown);
}

}  // namespace

void FunctionsScript::newBalances(const json::Value& msg) {
    FunctionsState& s = m_state;
    const json::Value list = msg["score"];
    const std::string ownId = ownPid();
    const bool atTable = shows(s.VIREL);

    // Every entry is read and checked first, the own balance followed through the list, so that
    // a bad entry changes nothing.
    std::vector<BalanceEntry> entries;
    std::int64_t ownBefore = ownChips();
    for (std::size_t i = 0; i < list.count(); ++i) {
        const json::Value item = list.at(i);
        BalanceEntry e;
        e.score = item.text("score");
        if (const std::string p = item.text("p"); !p.empty()) {
            e.seat = fmt::parseByte(p);
            if (e.seat < 1 || e.seat > rules::kSeats)
                throw std::out_of_range("balance for seat " + p);
            e.chipLabel = rules::subScore(e.score);
        }
        e.own = item.text("pid") == ownId;
        if (e.own) {
            e.balance = fmt::parseInt64(e.score);
            if (atTable) e.gain = gainOf(e.balance, ownBefore);
            ownBefore = e.balance;
        }
        entries.push_back(std::move(e));
    }

    for (const BalanceEntry& e : entries) {
        if (e.seat != 0) {
            const NodeHandle& view = s.playersObjArr[e.seat - 1];
            setText(occupiedChild(view, kSeatChips), e.chipLabel);
            if (view) statusScriptOf(*view.get()).chip = e.score;
        }
        if (!e.own) continue;

        // The ring still shows: this hand was won here, after com "w".
        if (atTable && e.gain > kStreakGain && shows(s.woncircleobj) && s.seat != 0) {
            ++s.woncount;
            const std::string gain = fmt::formatThousands(e.gain);
            ToastBox(gain + " Chip kazandınız!");
            tableNotice("<color=#DBAB54>" + gain + " kazanç ile eli bitirdiniz.</color>");
            if (const std::optional<StreakTexts> streak = winStreakTexts(s.woncount)) {
                tableNotice(streak->logLine);
                ToastBox2(streak->notice);
            }
        }

        const std::int64_t before = ownChips();
        if (shows(s.LOBBYSCREEN)) {
            const NodeHandle button = s.ChipButton;
            const std::int64_t after = e.balance;
            m_services.tweener
                .value(0, 1, kCountUpSeconds,
                       [button, before, after](float t) {
                           setText(button, fmt::formatThousands(between(before, after, t)));
                       })
                .onComplete([button, after] { setText(button, fmt::formatThousands(after)); });
        } else {
            setText(s.ChipButton, fmt::formatThousands(e.balance));
        }
        if (StatusScript* own = ownRecord()) own->chip = e.score;
    }
}

}  // namespace okey
