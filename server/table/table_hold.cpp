#include <algorithm>

#include "server/table/guarded.h"
#include "server/table/table.h"

namespace okey::server {

bool Table::anySeatHeld() const {
    return std::any_of(m_seats.begin(), m_seats.end(), [](const Seat& s) { return s.away; });
}

void Table::armHoldTimer() {
    std::optional<Clock::time_point> next;
    for (int seat = 1; seat <= 4; ++seat) {
        const Seat& s = m_seats[seat];
        // A seat in a running hand is kept to the hand's end, which looks at it again.
        if (!s.away || (m_hand && m_hand->inPlay(seat))) continue;
        if (!next || s.heldUntil < *next) next = s.heldUntil;
    }
    if (!next) {
        m_holdTimer.cancel();
        return;
    }
    m_holdTimer.expires_at(*next);
    m_holdTimer.async_wait([self = shared_from_this()](auto ec) {
        if (!ec) guarded(self->m_settings.id, "kept seats", [&] { self->expireHolds(); });
    });
}

void Table::expireHolds() {
    if (m_closed) return;
    const auto now = Clock::now();
    bool freed = false;
    for (int seat = 1; seat <= 4; ++seat) {
        Seat& s = m_seats[seat];
        if (!s.away || now < s.heldUntil || (m_hand && m_hand->inPlay(seat))) continue;
        m_seats[seat] = Seat{};
        freed = true;
    }
    armHoldTimer();
    if (freed) afterMembershipChange();
}

void Table::sendHandState(const Member& to, int ownSeat) {
    if (!m_hand) return;
    const Hand& hand = *m_hand;
    deliver(to, wire::snapshot(hand.indicator(), m_settings.stake, m_pot, hand.pileCount(),
                               hand.turn()));
    const bool playing = ownSeat != 0 && hand.inPlay(ownSeat);
    if (playing) deliver(to, wire::rack(hand.rack(ownSeat)));
    replayDiscards(to, playing ? ownSeat : 0);
    for (int seat : hand.seats()) {
        const Seat& s = m_seats[seat];
        if (s.goingPairs && s.member) deliver(to, wire::goingPairs(s.member->name, seat));
    }
    deliver(to, wire::turn(hand.turn()));
}

// The newest discard of each seat, as the discard that put it down: it lands on the spot the
// screen shows it on. For the player's own screen the order also leaves his move switches as
// they were: a discard passed to him lets him draw or take, an automatic discard of his own
// clears both, and a fresh fifteen-tile rack lets him discard.
void Table::replayDiscards(const Member& to, int ownSeat) {
    const Hand& hand = *m_hand;
    auto newest = [&](int seat) -> std::optional<TileId> {
        const auto& lying = hand.discards(seat);
        if (lying.empty()) return std::nullopt;
        return lying.back();
    };
    auto passOn = [&](int seat, int next) {
        if (auto tile = newest(seat)) deliver(to, wire::discarded(*tile, seat, next));
    };
    if (ownSeat == 0) {
        for (int seat : hand.seats()) passOn(seat, hand.nextSeat(seat));
        return;
    }
    const int left = hand.previousSeat(ownSeat);
    auto others = [&] {
        for (int seat : hand.seats()) {
            if (seat != ownSeat && seat != left) passOn(seat, hand.nextSeat(seat));
        }
    };
    const auto own = newest(ownSeat);
    const bool myTurn = hand.turn() == ownSeat;
    if (myTurn && hand.rack(ownSeat).size() == 15) {
        // About to discard: his own and his neighbour's spots stay empty, as either would
        // change his switches.
        others();
    } else if (myTurn) {
        if (own) deliver(to, wire::autoDiscard(*own));
        others();
        passOn(left, ownSeat);
    } else {
        if (own) {
            passOn(left, ownSeat);
            deliver(to, wire::autoDiscard(*own));
        }
        others();
    }
}

}  // namespace okey::server
