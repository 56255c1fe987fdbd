#include "server/table/table.h"

#include <algorithm>
#include <iostream>

#include "server/lobby/bot_roster.h"
#include "server/protocol/player_text.h"
#include "server/store/database.h"

namespace okey::server {

Table::Table(boost::asio::any_io_executor executor, TableSettings settings, TableServices services)
    : m_strand(boost::asio::make_strand(executor)),
      m_settings(std::move(settings)),
      m_services(services),
      m_turnTimer(m_strand),
      m_botTimer(m_strand),
      m_arrivalTimer(m_strand) {
    refreshSummary();
}

wire::TableEntry Table::summary() const {
    std::lock_guard lock(m_summaryMutex);
    return m_summary;
}

void Table::create(Member creator) {
    boost::asio::post(m_strand, [self = shared_from_this(), creator = std::move(creator)] {
        self->m_seats[1].member = creator;
        deliver(creator, wire::com("cr"));
        self->sendPlayers();
        self->refreshSummary();
        self->considerBots();
    });
}

void Table::join(Member spectator) {
    boost::asio::post(m_strand, [self = shared_from_this(), spectator = std::move(spectator)] {
        self->doJoin(spectator);
    });
}

void Table::leave(int64_t account, bool answer) {
    boost::asio::post(m_strand, [self = shared_from_this(), account, answer] {
        try {
            self->doLeave(account, answer);
        } catch (const std::exception& e) {
            std::cerr << "table " << self->m_settings.id << ": leave: " << e.what() << std::endl;
        }
    });
}

void Table::request(int64_t account, Request request) {
    boost::asio::post(m_strand, [self = shared_from_this(), account, request = std::move(request)] {
        if (self->m_closed) return;
        try {
            self->doRequest(account, request);
        } catch (const BadRequest& refused) {
            const int seat = self->seatOf(account);
            const Member* watcher = self->spectator(account);
            const Member* who = seat != 0 ? &*self->m_seats[seat].member : watcher;
            if (who && !refused.toast().empty()) deliver(*who, wire::toast(refused.toast()));
        } catch (const std::exception& e) {
            std::cerr << "table " << self->m_settings.id << ": " << e.what() << std::endl;
        }
    });
}

void Table::doJoin(Member spectator) {
    if (m_closed) {
        deliver(spectator, wire::com("cl"));
        return;
    }
    if (seatOf(spectator.account) != 0 || this->spectator(spectator.account)) return;
    m_spectators.push_back(spectator);
    deliver(spectator, wire::com("jg"));
    sendPlayers();
    sendSpectators();
    if (m_hand) {
        deliver(spectator, wire::snapshot(m_hand->indicator(), m_settings.stake, m_pot,
                                          m_hand->pileCount(), m_hand->turn()));
    }
}

void Table::doLeave(int64_t account, bool answer) {
    std::shared_ptr<Peer> peer;
    if (const int seat = seatOf(account); seat != 0) {
        peer = m_seats[seat].member->peer.lock();
        if (m_hand && m_hand->inPlay(seat)) {
            replaceWithBot(seat);
        } else {
            m_seats[seat] = Seat{};
        }
    } else if (Member* watcher = spectator(account)) {
        peer = watcher->peer.lock();
        std::erase_if(m_spectators, [&](const Member& m) { return m.account == account; });
    } else if (!answer) {
        return;
    }
    if (answer && peer) peer->send(wire::com("lg"));
    if (m_closed) return;
    if (humanCount() == 0) {
        close();
        return;
    }
    sendPlayers();
    sendSpectators();
    refreshSummary();
    considerBots();
}

void Table::doRequest(int64_t account, const Request& request) {
    const int seat = seatOf(account);
    const std::string& name = request.name;
    if (name == "chat") return sendChat(account, request.value);
    if (name == "player") return takeSeat(account, request.value);
    if (seat == 0) return;  // spectators only chat and sit
    if (name == "start") return requestStart(account);
    if (!m_hand || !m_hand->inPlay(seat)) return;
    if (m_seats[seat].autoplay) return;  // a bot plays his seat for the rest of this hand
    if (name == "tile") {
        m_seats[seat].missedTurns = 0;
        return onMove(seat, request.value);
    }
    if (name == "hand") return declare(seat, request);
    if (name == "cg") return goPairs(seat);
    if (name == "t") return onTurnHint(static_cast<int>(readInteger(request.value, "t")));
}

void Table::takeSeat(int64_t account, const boost::json::value& value) {
    Member* watcher = spectator(account);
    if (!watcher) return;
    const int64_t seat = readInteger(value, "player");
    const auto seats = seatNumbers();
    if (std::find(seats.begin(), seats.end(), seat) == seats.end()) {
        throw BadRequest("no such seat");
    }
    if (m_hand) {
        deliver(*watcher, wire::com("lk"));
        return;
    }
    watcher->chips = m_services.db.balance(account);
    if (watcher->chips < 2 * m_settings.stake) {
        deliver(*watcher, wire::com("hf"));
        return;
    }
    Seat& target = m_seats[static_cast<size_t>(seat)];
    if (target.member && !target.member->bot) throw BadRequest("seat taken", "Bu koltuk dolu.");
    // A bot keeps a seat warm only until a person wants it.
    if (target.member) releaseBot(*target.member);
    target = Seat{};
    target.member = *watcher;
    std::erase_if(m_spectators, [&](const Member& m) { return m.account == account; });
    sendPlayers();
    sendSpectators();
    refreshSummary();
    considerBots();
}

void Table::sendChat(int64_t account, const boost::json::value& value) {
    if (!value.is_string()) throw BadRequest("chat is a text");
    const std::string line(value.as_string());
    if (!isValidChat(line)) throw BadRequest("bad chat line", "Mesaj gönderilemedi.");
    const int seat = seatOf(account);
    const Member* who = seat != 0 ? &*m_seats[seat].member : spectator(account);
    if (!who) return;
    broadcast(wire::chat(seat, who->name, line));
}

int Table::seatOf(int64_t account) const {
    for (int seat = 1; seat <= 4; ++seat) {
        const auto& m = m_seats[seat].member;
        if (m && !m->bot && m->account == account) return seat;
    }
    return 0;
}

Member* Table::spectator(int64_t account) {
    for (auto& m : m_spectators) {
        if (m.account == account) return &m;
    }
    return nullptr;
}

std::vector<int> Table::seatNumbers() const {
    return m_settings.dual ? std::vector<int>{1, 3} : std::vector<int>{1, 2, 3, 4};
}

std::vector<int> Table::occupiedSeats() const {
    std::vector<int> seats;
    for (int seat : seatNumbers()) {
        if (m_seats[seat].member) seats.push_back(seat);
    }
    return seats;
}

int Table::humanCount() const {
    int count = static_cast<int>(m_spectators.size());
    for (int seat = 1; seat <= 4; ++seat) {
        if (m_seats[seat].member && !m_seats[seat].member->bot) ++count;
    }
    return count;
}

void Table::broadcast(const std::string& frame) {
    for (int seat = 1; seat <= 4; ++seat) sendTo(seat, frame);
    for (const auto& m : m_spectators) {
        deliver(m, frame);
    }
}

void Table::broadcastExcept(int seat, const std::string& frame) {
    for (int other = 1; other <= 4; ++other) {
        if (other != seat) sendTo(other, frame);
    }
    for (const auto& m : m_spectators) deliver(m, frame);
}

void Table::sendTo(int seat, const std::string& frame) {
    const auto& m = m_seats[static_cast<size_t>(seat)].member;
    if (m) deliver(*m, frame);
}

void Table::sendPlayers() {
    std::vector<wire::SeatEntry> seated;
    for (int seat : occupiedSeats()) {
        const Member& m = *m_seats[seat].member;
        seated.push_back({seat, m.name, m.chips, m.uid, m.account});
    }
    broadcast(wire::players(seated, 0));
}

void Table::sendSpectators() {
    std::vector<wire::SpectatorEntry> watching;
    for (const auto& m : m_spectators) watching.push_back({m.name, m.chips, m.uid, m.account});
    broadcast(wire::spectators(watching));
}

void Table::refreshSummary() {
    std::lock_guard lock(m_summaryMutex);
    m_summary.id = m_settings.id;
    m_summary.name = m_settings.name;
    m_summary.players = static_cast<int>(occupiedSeats().size());
    m_summary.stake = m_settings.stake;
    m_summary.pot = m_hand ? m_pot : m_settings.stake * m_summary.players;
    m_summary.fast = m_settings.fast;
    m_summary.indicator = m_settings.indicator;
    m_summary.running = m_hand.has_value();
    m_summary.dual = m_settings.dual;
}

void Table::close() {
    if (m_closed) return;
    if (m_hand) {
        // Nobody is left to win: what lies in the pot goes back to the seats still playing.
        std::vector<std::pair<int64_t, int64_t>> credits;
        const auto seats = occupiedSeats();
        for (size_t i = 0; i < seats.size(); ++i) {
            int64_t share = m_pot / static_cast<int64_t>(seats.size());
            if (i == 0) share += m_pot % static_cast<int64_t>(seats.size());
            credits.emplace_back(m_seats[seats[i]].member->account, share);
        }
        settle(credits, {}, std::nullopt);
    }
    m_closed = true;
    m_turnTimer.cancel();
    m_botTimer.cancel();
    m_arrivalTimer.cancel();
    for (int seat = 1; seat <= 4; ++seat) {
        if (m_seats[seat].member && m_seats[seat].member->bot) releaseBot(*m_seats[seat].member);
        m_seats[seat] = Seat{};
    }
    refreshSummary();
    if (m_services.closed) m_services.closed(m_settings.id);
}

Member Table::botMember() {
    const Account account = m_services.bots.acquire();
    return Member{account.id, account.name, account.uid(), account.chips, true, {}};
}

void Table::releaseBot(const Member& member) {
    m_services.bots.release(member.account);
}

}  // namespace okey::server
