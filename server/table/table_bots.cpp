#include <iostream>

#include "server/game/bot.h"
#include "server/table/table.h"

namespace okey::server {
namespace {

std::chrono::milliseconds fromSeconds(double seconds) {
    return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
}

// A failure inside a timer's work must not escape into the event loop that runs every table.
template <typename F>
void guarded(const char* what, F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        std::cerr << "table: " << what << " failed: " << e.what() << std::endl;
    }
}

}  // namespace

std::chrono::milliseconds Table::turnLength() const {
    const double seconds = m_services.options.turnSeconds > 0 ? m_services.options.turnSeconds
                                                              : (m_settings.fast ? 15 : 25);
    return fromSeconds(seconds);
}

void Table::armTurnClock() {
    // The clients count the turn too; the grace covers their clocks and the link's delay.
    m_turnTimer.expires_after(turnLength() + fromSeconds(m_services.options.turnGraceSeconds));
    m_turnTimer.async_wait([self = shared_from_this(), token = m_turnToken](auto ec) {
        if (!ec) guarded("turn clock", [&] { self->onTurnClock(token); });
    });
}

void Table::onTurnClock(uint64_t token) {
    if (token != m_turnToken || !m_hand || m_closed) return;
    timeOut(m_hand->turn());
}

void Table::onTurnHint(int seat) {
    // A client's countdown ending only hints; the server acts once its own full turn has passed.
    if (!m_hand || seat != m_hand->turn()) return;
    if (Clock::now() - m_turnStarted >= turnLength()) timeOut(seat);
}

void Table::timeOut(int seat) {
    Seat& s = m_seats[seat];
    if (!playedByBot(seat) && ++s.missedTurns >= 3) s.autoplay = true;
    if (!m_hand->hasDrawn()) {
        TileId drawn = 0;
        if (m_hand->draw(seat, drawn) != MoveError::none) return endWithoutWinner();
        const std::string others = wire::otherDraw(seat);
        for (int other = 1; other <= 4; ++other) {
            if (other != seat) sendTo(other, others);
        }
        for (const auto& m : m_spectators) {
            deliver(m, others);
        }
        sendTo(seat, wire::autoDiscard(drawn));
        m_hand->discard(seat, drawn);
        return afterDiscard(seat, drawn);
    }
    const TileId tile = bot::chooseDiscard(m_hand->rack(seat), m_hand->okeyFace());
    m_hand->discard(seat, tile);
    afterDiscard(seat, tile);
}

bool Table::playedByBot(int seat) const {
    const Seat& s = m_seats[seat];
    return s.autoplay || (s.member && s.member->bot);
}

void Table::scheduleBotMove() {
    if (m_services.options.botPaceSeconds <= 0) {
        boost::asio::post(m_strand, [self = shared_from_this(), token = m_turnToken] {
            guarded("bot move", [&] { self->botMove(token); });
        });
        return;
    }
    m_botTimer.expires_after(fromSeconds(m_services.options.botPaceSeconds));
    m_botTimer.async_wait([self = shared_from_this(), token = m_turnToken](auto ec) {
        if (!ec) guarded("bot move", [&] { self->botMove(token); });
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
        return finishHand(seat, finish->arrangement.groups, finish->finishing,
                          finish->arrangement.kind);
    }
    discardFor(seat, bot::chooseDiscard(m_hand->rack(seat), okey));
}

void Table::considerBots() {
    if (m_hand || m_closed) return;
    const auto seats = occupiedSeats();
    const bool aloneHuman = seats.size() == 1 && !m_seats[seats.front()].member->bot;
    if (!aloneHuman) {
        m_arrivalTimer.cancel();
        return;
    }
    m_arrivalTimer.expires_after(fromSeconds(m_services.options.botDelaySeconds));
    m_arrivalTimer.async_wait([self = shared_from_this()](auto ec) {
        if (!ec) guarded("seating bots", [&] { self->seatBots(); });
    });
}

void Table::seatBots() {
    if (m_hand || m_closed) return;
    const auto seats = occupiedSeats();
    if (seats.size() != 1 || m_seats[seats.front()].member->bot) return;
    for (int seat : seatNumbers()) {
        if (!m_seats[seat].member) m_seats[seat].member = botMember();
    }
    sendPlayers();
    refreshSummary();
}

}  // namespace okey::server
