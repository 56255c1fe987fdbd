/*
 * Plays turns for bots and for players who stop answering, and fills a table where one person
 * waits alone. A turn arms a clock, and a seat played by a bot also gets a bot move; whichever
 * discards first moves the hand on through afterDiscard, which starts the next turn or ends the
 * hand. Both waits carry the m_turnToken they were armed with, so a handler left over from an
 * earlier turn does nothing.
 */
#include "server/game/bot.h"
#include "server/table/guarded.h"
#include "server/table/table.h"

namespace okey::server {

std::chrono::milliseconds Table::turnLength() const {
    // A positive turnSeconds overrides the table's own pace; with 0, a fast table gets 15 seconds
    // and any other 25.
    const double seconds = m_services.options.turnSeconds > 0 ? m_services.options.turnSeconds
                                                              : (m_settings.fast ? 15 : 25);
    return fromSeconds(seconds);
}

void Table::armTurnClock() {
    // The clients count the turn too; the grace covers their clocks and the link's delay.
    m_turnTimer.expires_after(turnLength() + fromSeconds(m_services.options.turnGraceSeconds));
    m_turnTimer.async_wait([self = shared_from_this(), token = m_turnToken](auto ec) {
        if (!ec) guarded(self->m_settings.id, "turn clock", [&] { self->onTurnClock(token); });
    });
}

void Table::onTurnClock(uint64_t token) {
    // Cancelling a timer cannot call back a handler that is already queued without an error. The
    // token catches that one, since startTurn and settle both raise it.
    if (token != m_turnToken || !m_hand || m_closed) return;
    timeOut(m_hand->turn());
}

void Table::timeOut(int seat) {
    Seat& s = m_seats[seat];
    // The third missed turn sets autoplay, but the clock still finishes this turn; the bot takes
    // over from the seat's next one. A discard the player makes himself sets the count back to 0.
    if (!playedByBot(seat) && ++s.missedTurns >= 3) s.autoplay = true;
    if (!m_hand->hasDrawn()) {
        TileId drawn = 0;
        if (m_hand->draw(seat, drawn) != MoveError::none) return endWithoutWinner();
        // His client too counts the pile down on the draw, then learns the tile in "com -1".
        announceDraw(seat, drawn, false);
        sendTo(seat, wire::autoDiscard(drawn));
        m_hand->discard(seat, drawn);
        return afterDiscard(seat, drawn);
    }
    const TileId tile = automaticDiscard(seat);
    m_hand->discard(seat, tile);
    afterDiscard(seat, tile);
}

TileId Table::automaticDiscard(int seat) const {
    return bot::chooseDiscard(m_hand->rack(seat), m_hand->okeyFace(), m_hand->takenThisTurn());
}

bool Table::playedByBot(int seat) const {
    const Seat& s = m_seats[seat];
    return s.autoplay || (s.member && s.member->bot);
}

void Table::scheduleBotMove() {
    // With nobody left to watch, the bots play a hand out at once.
    if (m_services.options.botPaceSeconds <= 0 || humanCount() == 0) {
        // Posted, not called: botMove leads through afterDiscard and startTurn back to here, so a
        // direct call would nest deeper with each bot turn.
        boost::asio::post(m_strand, [self = shared_from_this(), token = m_turnToken] {
            guarded(self->m_settings.id, "bot move", [&] { self->botMove(token); });
        });
        return;
    }
    m_botTimer.expires_after(fromSeconds(m_services.options.botPaceSeconds));
    m_botTimer.async_wait([self = shared_from_this(), token = m_turnToken](auto ec) {
        if (!ec) guarded(self->m_settings.id, "bot move", [&] { self->botMove(token); });
    });
}

void Table::botMove(uint64_t token) {
    if (token != m_turnToken || !m_hand || m_closed) return;
    const int seat = m_hand->turn();
    if (!playedByBot(seat)) return;
    const Face okey = m_hand->okeyFace();
    if (!m_hand->hasDrawn()) {
        // A player's own seat played for him only draws: his client adds a drawn tile to the
        // rack, but it never learns of a take it did not make itself.
        const bool mayTake = m_seats[seat].member && m_seats[seat].member->bot;
        const auto discard = m_hand->takeable(seat);
        if (mayTake && discard && bot::shouldTake(m_hand->rack(seat), *discard, okey)) {
            takeFor(seat);
        } else if (m_hand->pileCount() > 0) {
            drawFor(seat);
        } else {
            return endWithoutWinner();
        }
    }
    if (auto finish = findFinish(m_hand->rack(seat), okey)) {
        // Return at once: settling the hand resets m_hand, so nothing below may touch it.
        return finishHand(seat, finish->arrangement.groups, finish->finishing,
                          finish->arrangement.kind);
    }
    discardFor(seat, automaticDiscard(seat));
}

void Table::considerBots() {
    if (m_hand || m_closed) return;
    const auto seats = occupiedSeats();
    const bool aloneHuman = seats.size() == 1 && !m_seats[seats.front()].member->bot;
    if (!aloneHuman) {
        m_arrivalTimer.cancel();
        return;
    }
    // Setting a new expiry drops the wait before it, so each call starts the delay afresh.
    m_arrivalTimer.expires_after(fromSeconds(m_services.options.botDelaySeconds));
    m_arrivalTimer.async_wait([self = shared_from_this()](auto ec) {
        if (!ec) guarded(self->m_settings.id, "seating bots", [&] { self->seatBots(); });
    });
}

void Table::seatBots() {
    if (m_hand || m_closed) return;
    const auto seats = occupiedSeats();
    // Checked again because someone may have sat down or left while the delay ran.
    if (seats.size() != 1 || m_seats[seats.front()].member->bot) return;
    for (int seat : seatNumbers()) {
        if (!m_seats[seat].member) m_seats[seat].member = botMember();
    }
    sendPlayers();
    refreshSummary();
}

}  // namespace okey::server
