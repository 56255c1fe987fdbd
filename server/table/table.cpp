/*
 * Seats, watches and talks: the membership side of a table, with the dispatch of player requests
 * to it and to the play of the hand. Public calls only post a closure to the strand, and the
 * matching private method does the work there, so seats, spectators and the hand need no lock.
 * Changes to who is here end by sending the player and spectator lists, refreshing the summary and
 * letting bots be considered, or by closing the table once no person is left. The summary is the
 * one piece guarded by a mutex, because callers outside the strand read it.
 */
#include "server/table/table.h"

#include <algorithm>

#include "server/lobby/bot_roster.h"
#include "server/metrics/server_metrics.h"
#include "server/protocol/player_text.h"
#include "server/store/database.h"
#include "server/table/guarded.h"

namespace okey::server {
namespace {

// Watchers of one table; each more makes every seat and spectator list longer for all of them.
constexpr size_t kMostSpectators = 50;

}  // namespace

// The timers are built on the strand, so their handlers never run alongside posted work.
Table::Table(boost::asio::any_io_executor executor, TableSettings settings, TableServices services)
    : m_strand(boost::asio::make_strand(executor)),
      m_settings(std::move(settings)),
      m_services(services),
      m_turnTimer(m_strand),
      m_botTimer(m_strand),
      m_arrivalTimer(m_strand),
      m_holdTimer(m_strand) {
    // Runs before anyone can hold the table, so being off the strand does no harm here; with
    // nobody seated there is nothing to report to the seating callback either.
    refreshSummary();
}

// Returns a copy taken under the mutex, so the caller may keep it while the strand goes on
// changing the table.
wire::TableEntry Table::summary() const {
    std::lock_guard lock(m_summaryMutex);
    return m_summary;
}

// Runs `work` on the table's strand; whatever it throws is logged there and ends nothing else.
template <typename Work>
void Table::post(const char* what, Work work) {
    // `self` keeps the table alive until the work has run, which is what lets the callers'
    // closures capture a bare `this`.
    boost::asio::post(m_strand,
                      [self = shared_from_this(), what, work = std::move(work)]() mutable {
                          guarded(self->m_settings.id, what, work);
                      });
}

void Table::create(Member creator) {
    post("create", [this, creator = std::move(creator)] {
        m_owner = creator.account;
        // Seat 1 exists in both layouts, two players (1 and 3) and four, so the creator can take
        // it without looking at the settings.
        m_seats[1].member = creator;
        deliver(creator, wire::com("cr"));
        sendPlayers();
        refreshSummary();
        considerBots();
    });
}

void Table::join(Member spectator) {
    post("join", [this, spectator = std::move(spectator)] { doJoin(spectator); });
}

void Table::leave(int64_t account, std::weak_ptr<Peer> peer, bool answer) {
    post("leave",
         [this, account, peer = std::move(peer), answer] { doLeave(account, peer, answer); });
}

void Table::drop(int64_t account, std::weak_ptr<Peer> peer) {
    post("drop", [this, account, peer = std::move(peer)] { doDrop(account, peer); });
}

void Table::rejoin(Member member) {
    post("rejoin", [this, member = std::move(member)] { doRejoin(member); });
}

void Table::tellPlaces(std::weak_ptr<Peer> to) {
    post("places", [this, to = std::move(to)] {
        std::vector<wire::PlaceEntry> places;
        // Always four entries, an empty one for a free seat, so that the position in the list
        // tells the seat.
        for (int seat = 1; seat <= 4; ++seat) {
            const auto& m = m_seats[seat].member;
            places.push_back(m ? wire::PlaceEntry{m->name, m->uid, m->account, m->chips}
                               : wire::PlaceEntry{});
        }
        if (auto peer = to.lock()) peer->send(wire::tablePlaces(places));
    });
}

void Table::request(int64_t account, Request request) {
    // Taken before posting, so the measured time of a move includes its wait in the strand's
    // queue.
    const auto arrived = std::chrono::steady_clock::now();
    post("request", [this, account, request = std::move(request), arrived] {
        if (m_closed) return;
        try {
            doRequest(account, request);
            if (request.name == "tile") serverMetrics().moveToBroadcast.observeSince(arrived);
        } catch (const BadRequest& refused) {
            // Looked up only now, as the account may be seated or watching. A refusal without a
            // toast is dropped silently; other exceptions pass on to guarded().
            const int seat = seatOf(account);
            const Member* watcher = spectator(account);
            const Member* who = seat != 0 ? &*m_seats[seat].member : watcher;
            if (who && !refused.toast().empty()) deliver(*who, wire::toast(refused.toast()));
        }
    });
}

void Table::doJoin(Member spectator) {
    if (m_closed) {
        deliver(spectator, wire::com("cl"));
        return;
    }
    // Checked before the spectator list, so an account with a kept seat returns to it and is never
    // seated and watching at once.
    if (seatOf(spectator.account) != 0) return doRejoin(spectator);
    if (Member* watching = this->spectator(spectator.account)) {
        // Watching already (asking again, or from a connection that another login has taken
        // over): only he hears the table again, however often he asks.
        watching->peer = spectator.peer;
        deliver(spectator, wire::joined(summary()));
        deliver(spectator, playersFrame());
        deliver(spectator, spectatorsFrame());
        sendHandState(spectator, 0);
        return;
    }
    // Tested only after the two cases above: a full table still takes back those who already
    // belong to it.
    if (m_spectators.size() >= kMostSpectators) {
        deliver(spectator, wire::toast("Bu masada izleyici yeri kalmadı."));
        return;
    }
    // Added before the lists go out, so the newcomer gets them through the same broadcast as
    // everyone else.
    m_spectators.push_back(spectator);
    deliver(spectator, wire::joined(summary()));
    sendPlayers();
    sendSpectators();
    sendHandState(spectator, 0);
}

void Table::doLeave(int64_t account, const std::weak_ptr<Peer>& peer, bool answer) {
    bool wasHere = true;
    if (const int seat = seatOf(account); seat != 0) {
        if (m_hand && m_hand->inPlay(seat)) {
            // His stake stays in the pot: a bot plays his seat out and has what the seat wins.
            m_services.db.recordLeft(account);
            replaceWithBot(seat);
        } else {
            // Without a stake in a running hand the seat is simply emptied, flags and all.
            m_seats[seat] = Seat{};
        }
    } else if (spectator(account)) {
        std::erase_if(m_spectators, [&](const Member& m) { return m.account == account; });
    } else {
        wasHere = false;
    }
    // The answer goes to the peer passed in, since the member that held one may be gone by now,
    // and it goes out before the change below can close the table.
    if (answer) {
        if (auto to = peer.lock()) to->send(wire::com("lg"));
    }
    if (!wasHere || m_closed) return;
    afterMembershipChange();
}

void Table::doDrop(int64_t account, const std::weak_ptr<Peer>& peer) {
    if (const int seat = seatOf(account); seat != 0) {
        Seat& s = m_seats[seat];
        if (!samePeer(s.member->peer, peer)) return;  // a newer login sits here already
        // The seat waits for him; a hand in play goes on, played for him.
        s.member->peer.reset();
        // The member stays in the seat, so seatOf() still finds him when he returns and
        // humanCount() still counts him, which keeps the table open meanwhile.
        s.away = true;
        s.heldUntil = Clock::now() + fromSeconds(m_services.options.seatHoldSeconds);
        if (m_hand && m_hand->inPlay(seat)) {
            s.autoplay = true;
            // If it is his turn already, that turn began without a bot move planned, so one is
            // scheduled here.
            if (m_hand->turn() == seat) scheduleBotMove();
        }
        armHoldTimer();
        return;
    }
    // The peer must match here too: the late end of an old link must not remove a watcher who has
    // since joined again from a new one.
    if (Member* watcher = spectator(account); watcher && samePeer(watcher->peer, peer)) {
        doLeave(account, peer, false);
    }
}

// Gives the seat back in the middle of a hand as well: while `autoplay` is set doRequest() ignores
// his moves, so clearing it returns the play to him. Only he is sent the table's state. An account
// without a seat here is ignored.
void Table::doRejoin(const Member& member) {
    if (m_closed) return;
    const int seat = seatOf(member.account);
    if (seat == 0) return;
    Seat& s = m_seats[seat];
    s.member->peer = member.peer;
    s.away = false;
    s.autoplay = false;
    s.missedTurns = 0;
    armHoldTimer();
    deliver(*s.member, wire::joined(summary()));
    deliver(*s.member, playersFrame());
    deliver(*s.member, spectatorsFrame());
    sendHandState(*s.member, seat);
}

void Table::afterMembershipChange() {
    // Watchers and players whose seat is being held count as people, so one watcher is enough to
    // keep a table of bots open.
    if (humanCount() == 0) {
        // A hand under way is never called off for want of people: the bots play it out, and
        // the table closes at its end.
        if (!m_hand && !m_settling) close();
        return;
    }
    sendPlayers();
    sendSpectators();
    refreshSummary();
    considerBots();
}

// Reports only the difference from the last report, so it may be called after any change. With 7
// and 9 reported before and 9 and 12 seated now, 7 is told as gone, 12 as seated, and 9 is not
// mentioned. Bots and watchers are left out.
void Table::reportSeating() {
    if (!m_services.seating) return;
    std::set<int64_t> seated;
    for (int seat = 1; seat <= 4; ++seat) {
        const auto& m = m_seats[seat].member;
        if (m && !m->bot) seated.insert(m->account);
    }
    for (int64_t account : m_reportedSeated) {
        if (!seated.contains(account)) m_services.seating(account, false);
    }
    for (int64_t account : seated) {
        if (!m_reportedSeated.contains(account)) m_services.seating(account, true);
    }
    m_reportedSeated = std::move(seated);
}

// The order of the checks is the rule of who may do what: the first four requests are open to
// watchers, "start" needs a seat but no hand, and the rest need a seat that is in play and not
// played by a bot. Anything else is ignored.
void Table::doRequest(int64_t account, const Request& request) {
    const int seat = seatOf(account);
    const std::string& name = request.name;
    if (name == "chat") return sendChat(account, request.value);
    if (name == "sohbet") return switchChat(account, request.value);
    if (name == "player") return takeSeat(account, request.value);
    if (name == "gift") return sendGift(account, request);
    if (seat == 0) return;  // spectators only chat and sit
    if (name == "start") return requestStart(account);
    if (!m_hand || !m_hand->inPlay(seat)) return;
    if (m_seats[seat].autoplay) return;  // a bot plays his seat for the rest of this hand
    if (name == "tile") return onMove(seat, request.value);
    if (name == "hand") return declare(seat, request);
    if (name == "cg") return goPairs(seat);
    // "t" (a client's countdown ran out) is not acted on: any seated player could send it early
    // to cut a mover's grace short, so only the server's own clock ends a turn.
}

void Table::takeSeat(int64_t account, const boost::json::value& value) {
    Member* watcher = spectator(account);
    // Someone already seated gets no further: changing seats means leaving first.
    if (!watcher) return;
    const int64_t seat = readInteger(value, "player");
    const auto seats = seatNumbers();
    // Also keeps the number a valid index for m_seats below; at a two-player table seat 2 is
    // refused here.
    if (std::find(seats.begin(), seats.end(), seat) == seats.end()) {
        throw BadRequest("no such seat");
    }
    if (m_hand || m_settling) {
        deliver(*watcher, wire::com("lk"));
        return;
    }
    // Read afresh, because the mirrored chips may be out of date by the time he wants to sit.
    watcher->chips = m_services.db.balance(account);
    // He needs two stakes to sit down: at a stake of 500, 1000 chips are enough and 999 are not.
    if (watcher->chips < 2 * m_settings.stake) {
        deliver(*watcher, wire::com("hf"));
        return;
    }
    Seat& target = m_seats[static_cast<size_t>(seat)];
    if (target.member && !target.member->bot) throw BadRequest("seat taken", "Bu koltuk dolu.");
    // A bot keeps a seat warm only until a person wants it.
    if (target.member) releaseBot(*target.member);
    // A fresh Seat, so no flag of the previous occupant, such as `autoplay` or `away`, carries
    // over.
    target = Seat{};
    target.member = *watcher;
    // Comes after the copy into the seat, since `watcher` points into this vector and is no longer
    // valid once it is erased from.
    std::erase_if(m_spectators, [&](const Member& m) { return m.account == account; });
    sendPlayers();
    sendSpectators();
    refreshSummary();
    considerBots();
}

void Table::sendChat(int64_t account, const boost::json::value& value) {
    if (!value.is_string()) throw BadRequest("chat is a text");
    const int seat = seatOf(account);
    const Member* who = seat != 0 ? &*m_seats[seat].member : spectator(account);
    if (!who) return;
    // Only the sender learns that the chat is off; his line goes nowhere.
    if (m_chatOff) {
        deliver(*who, wire::com("msx"));
        return;
    }
    const std::string line = tidyLine(value.as_string(), kChatLineLength);
    if (line.empty()) return;
    // A watcher's line carries seat 0.
    const std::string frame = wire::chat(seat, who->name, line);
    // binary_search below relies on this list being sorted. With no callback set it is empty and
    // everyone hears the line, the sender included.
    const auto deaf = m_services.mutedBy ? m_services.mutedBy(account) : std::vector<int64_t>{};
    auto tell = [&](const Member& m) {
        if (!std::binary_search(deaf.begin(), deaf.end(), m.account)) deliver(m, frame);
    };
    for (int s = 1; s <= 4; ++s) {
        if (m_seats[s].member) tell(*m_seats[s].member);
    }
    for (const auto& m : m_spectators) tell(m);
}

void Table::switchChat(int64_t account, const boost::json::value& value) {
    const int seat = seatOf(account);
    const Member* who = seat != 0 ? &*m_seats[seat].member : spectator(account);
    if (!who) return;
    // The right belongs to the account that opened the table, whether it sits or watches at the
    // moment.
    if (account != m_owner) {
        deliver(*who, wire::com("mso"));
        return;
    }
    const int64_t on = readInteger(value, "sohbet");
    if (on != 0 && on != 1) throw BadRequest("sohbet is 0 or 1");
    // Asking for the state the chat is already in does nothing, so repeated requests are not
    // broadcast: with chat on, "sohbet" 1 compares false with false and returns.
    if (m_chatOff == (on == 0)) return;
    m_chatOff = on == 0;
    broadcast(m_chatOff ? wire::com("msx") : wire::toast("Bu masada sohbet açıldı."));
}

// Seat of a person, or 0 when he has none; bots are skipped, so a seat that a bot took over no
// longer belongs to the one who left it.
int Table::seatOf(int64_t account) const {
    for (int seat = 1; seat <= 4; ++seat) {
        const auto& m = m_seats[seat].member;
        if (m && !m->bot && m->account == account) return seat;
    }
    return 0;
}

// The pointer is good only until m_spectators next changes; null when the account is not watching.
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

// People at the table, watching or seated: two watchers, one seated player and three bots make 3.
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

// The exception is for a seat only; watchers get the frame in any case.
void Table::broadcastExcept(int seat, const std::string& frame) {
    for (int other = 1; other <= 4; ++other) {
        if (other != seat) sendTo(other, frame);
    }
    for (const auto& m : m_spectators) deliver(m, frame);
}

// Does nothing for an empty seat, and deliver() drops the frame for a bot or a dropped player,
// whose peer is empty.
void Table::sendTo(int seat, const std::string& frame) {
    const auto& m = m_seats[static_cast<size_t>(seat)].member;
    if (m) deliver(*m, frame);
}

std::string Table::playersFrame() const {
    std::vector<wire::SeatEntry> seated;
    for (int seat : occupiedSeats()) {
        const Member& m = *m_seats[seat].member;
        seated.push_back({seat, m.name, m.chips, m.uid, m.account});
    }
    return wire::players(seated, 0);
}

std::string Table::spectatorsFrame() const {
    std::vector<wire::SpectatorEntry> watching;
    for (const auto& m : m_spectators) watching.push_back({m.name, m.chips, m.uid, m.account});
    return wire::spectators(watching);
}

void Table::sendPlayers() {
    broadcast(playersFrame());
}

void Table::sendSpectators() {
    broadcast(spectatorsFrame());
}

void Table::refreshSummary() {
    // Called before the lock is taken: the callback is outside code, and if it asked for summary()
    // under this non-recursive mutex, the thread would block on itself.
    reportSeating();
    std::lock_guard lock(m_summaryMutex);
    m_summary.id = m_settings.id;
    m_summary.name = m_settings.name;
    m_summary.players = static_cast<int>(occupiedSeats().size());
    m_summary.stake = m_settings.stake;
    // Between hands this shows the pot that those seated, bots included, would make: three at a
    // stake of 500 give 1500.
    m_summary.pot = m_hand ? m_pot : m_settings.stake * m_summary.players;
    m_summary.fast = m_settings.fast;
    m_summary.indicator = m_settings.indicator;
    m_summary.running = m_hand.has_value();
    m_summary.dual = m_settings.dual;
}

void Table::close() {
    // Only without a hand in play: one under way is played out first.
    if (m_closed) return;
    // Set first and final: later joins are answered "cl", while requests and rejoins return at
    // once.
    m_closed = true;
    m_turnTimer.cancel();
    m_botTimer.cancel();
    m_arrivalTimer.cancel();
    m_holdTimer.cancel();
    for (int seat = 1; seat <= 4; ++seat) {
        // The bot goes back to the roster before its seat is wiped, as the seat holds the account
        // id needed for that.
        if (m_seats[seat].member && m_seats[seat].member->bot) releaseBot(*m_seats[seat].member);
        m_seats[seat] = Seat{};
    }
    // With the seats empty, this also reports any person last known to sit here as gone, before
    // the owner of the callback below hears that the table closed.
    refreshSummary();
    if (m_services.closed) m_services.closed(m_settings.id);
}

// Takes a bot out of the roster; its peer is empty, so frames sent to it vanish. Whoever clears or
// overwrites its seat has to hand it back through releaseBot().
Member Table::botMember() {
    const Account account = m_services.bots.acquire();
    return Member{account.id, account.name, account.uid(), account.chips, true, {}};
}

void Table::releaseBot(const Member& member) {
    m_services.bots.release(member.account);
}

}  // namespace okey::server
