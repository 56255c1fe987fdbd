/*
 * Answers each board by reading kRows rows from the ranking store, turning them into wire entries
 * and encoding them as one frame, while handSettled files a hand under the same week start that
 * weekly() reads back.
 */
#include "server/rankings/rankings.h"

#include <vector>

#include "server/protocol/wire.h"
#include "server/rankings/week.h"

namespace okey::server {
namespace {

wire::RankEntry entryOf(const Ranked& r) {
    const Account& a = r.account;
    return {a.name, a.uid(), a.id, a.chips, r.figure};
}

std::vector<wire::RankEntry> entriesOf(const std::vector<Ranked>& board) {
    std::vector<wire::RankEntry> entries;
    entries.reserve(board.size());
    for (const auto& r : board) entries.push_back(entryOf(r));
    return entries;
}

}  // namespace

Rankings::Rankings(Database& db, const Clock& clock) : m_clock(clock), m_store(db) {}

std::string Rankings::leaders() {
    return wire::leaders(entriesOf(m_store.byChips(kRows)));
}

std::string Rankings::weekly() {
    const int64_t week = weekStartOf(m_clock.unixSeconds());
    // A week is keyed by its starting moment, so one week length before this start is last week's
    // key. Only its top row is read, and a week without hands gives a blank entry.
    const auto lastWeek = m_store.byWeek(week - kWeekSeconds, 1);
    return wire::weekly(entriesOf(m_store.byWeek(week, kRows)),
                        lastWeek.empty() ? wire::RankEntry{} : entryOf(lastWeek.front()));
}

std::string Rankings::experience() {
    return wire::experience(entriesOf(m_store.byHandsPlayed(kRows)));
}

void Rankings::handSettled(int64_t hand) {
    m_store.recordHand(hand, weekStartOf(m_clock.unixSeconds()));
}

}  // namespace okey::server
