/*
 * Routes a player's social requests to their handlers and keeps his friends informed of his
 * presence, seat and chips. Presence changes hold m_presence from the hub's update until the
 * friends' frames are sent, and welcome() takes the same lock for its snapshot. Frames for friends
 * go through tellFriends(), which looks up where each one is and hands the frame to the hub. A
 * session is bound by cameOnline() and let go by wentOffline() or displacedElsewhere().
 */
#include "server/social/social.h"

#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/protocol/wire.h"
#include "server/social/limits.h"
#include "server/table/table.h"

namespace okey::server {

using namespace social_limits;

namespace {

wire::TableEntry entryOf(const TableSettings& t) {
    wire::TableEntry e;
    e.id = t.id;
    e.name = t.name;
    e.stake = t.stake;
    e.fast = t.fast;
    e.indicator = t.indicator;
    e.dual = t.dual;
    return e;
}

}  // namespace

std::string Social::seatedFrame(int64_t account, const TableSettings& table) {
    // The room goes out counted from zero: room 1 is sent as 0.
    return wire::friendAtTable(account, entryOf(table), table.room - 1);
}

Social::Social(Hub& hub, Database& db)
    : m_hub(hub), m_db(db), m_friends(db), m_chat(db), m_profiles(db), m_complaints(db) {}

int64_t Social::now() const {
    return m_hub.clock().unixSeconds();
}

// Some requests lean on an earlier one: "freq", "frex", "sus" and "report" act on the player that
// "ps" left in asker.viewed, and "dav" accepts only ids that "dlist" put in asker.offered. True
// means the name was recognised, even when the handler dropped the request silently.
bool Social::request(const SocialAsker& asker, const Request& request) {
    const std::string& name = request.name;
    if (name == "chat" || name == "sohbet") {
        tableChat(asker, request);
    } else if (name == "fchat") {
        friendChat(asker, request);
    } else if (name == "freq") {
        askFriendship(asker);
    } else if (name == "frex") {
        endFriendship(asker);
    } else if (name == "add") {
        acceptFriendship(asker, request);
    } else if (name == "dlist") {
        listCandidates(asker);
    } else if (name == "dav") {
        invite(asker, request);
    } else if (name == "ps") {
        showStats(asker, request);
    } else if (name == "goz") {
        showPlaces(asker, request);
    } else if (name == "sus") {
        toggleMute(asker);
    } else if (name == "report") {
        reportPlayer(asker, request);
    } else {
        return false;
    }
    return true;
}

std::shared_ptr<ClientSession> Social::cameOnline(const std::shared_ptr<ClientSession>& session,
                                                  const Account& account) {
    std::lock_guard presence(m_presence);
    auto previous = m_hub.claim(account.id, session);
    m_profiles.seen(account.id, now(), account.chips);
    // Another connection of his held the account, here or on another node: to his friends he
    // never went away.
    if (previous) return previous;
    // Reached only when no session was replaced here; a replaced one had its mutes loaded at its
    // own login, and they stay in the index.
    loadMutes(account.id);
    if (!m_hub.arrived(account.id)) tellFriends(account.id, wire::friendOnline(account.id));
    return nullptr;
}

// The lock spans reading the list and sending it, so a friend's coming or going is told either in
// this snapshot or after it, not in between.
void Social::welcome(Peer& to, int64_t account) {
    std::lock_guard presence(m_presence);
    const auto friends = m_friends.friendsOf(account, kMaxFriends);
    to.send(wire::friends(friends));
    std::vector<int64_t> ids;
    for (const auto& f : friends) ids.push_back(f.id);
    const auto where = m_hub.whereabouts(ids);
    // where[i] answers for ids[i]. The friend list has already gone out, so these frames refer to
    // entries the client has.
    for (size_t i = 0; i < ids.size(); ++i) {
        if (where[i].online()) to.send(wire::friendOnline(ids[i]));
        if (where[i].seatedAt) to.send(seatedFrame(ids[i], where[i].seatedAt->settings()));
    }
    // After the list: a line or a request for a friend the client does not list is dropped.
    for (const auto& line : m_chat.takeLines(account, kKeptLinesAtLogin)) {
        to.send(wire::friendChat(line.text, line.from, false));
    }
    for (const auto& asker : m_friends.takeUndelivered(account, kRequestsAtLogin, now())) {
        // Asked before he was muted: it goes the way of his lines.
        if (!m_chat.mutes(account, asker.id)) to.send(wire::friendRequest(asker));
    }
}

void Social::wentOffline(int64_t account, const ClientSession* session) {
    std::lock_guard presence(m_presence);
    // A connection that was replaced closes later than its successor's claim. It no longer holds
    // the account, so its close must leave the presence and the mutes of the new one alone.
    if (!m_hub.release(account, session)) return;
    m_profiles.seen(account, now(), 0);
    forgetMutes(account);
    if (!m_hub.departed(account)) tellFriends(account, wire::friendOffline(account));
}

void Social::displacedElsewhere(int64_t account) {
    std::lock_guard presence(m_presence);
    auto session = m_hub.sessionOf(account);
    // Released before the session is told, so that its later close finds nothing to release in
    // wentOffline() and sends no offline frame. The shared pointer keeps the session alive until
    // displaced() returns.
    if (!session || !m_hub.release(account, session.get())) return;
    forgetMutes(account);
    session->displaced(account);
}

void Social::seatingChanged(int64_t account, const TableSettings& table, bool seated) {
    std::lock_guard presence(m_presence);
    if (seated) {
        m_hub.noteSeated(account, table.id);
        // The hub learns of the seat first, so a friend whose welcome() comes next finds it there.
        // Leaving is told only when the hub accepts it for this very table.
        tellFriends(account, seatedFrame(account, table));
    } else if (m_hub.noteUnseated(account, table.id)) {
        tellFriends(account, wire::friendLeftTable(account));
    }
}

// Runs without m_presence: chips are not part of the presence order. Each player's friends are
// looked up separately, so a player with several friends at the table causes one frame to each of
// them.
void Social::handEnded(const std::vector<HandRecord>& players) {
    m_profiles.recordHand(players, now());
    for (const auto& p : players) chipsChanged(p.account, p.chips);
}

bool Social::claimName(int64_t account, const std::string& name) {
    return m_profiles.claimName(account, name);
}

void Social::rename(int64_t account, const std::string& name, Database::Counted done) {
    m_profiles.rename(account, name, std::move(done));
}

void Social::chipsChanged(int64_t account, int64_t chips) {
    tellFriends(account, wire::friendChips(account, chips));
}

// Does not lock m_presence itself: the presence changes call it with that mutex held, and
// std::mutex cannot be taken twice by one thread. Reaches at most kMaxFriends friends.
void Social::tellFriends(int64_t account, const std::string& frame) {
    for (const auto& w : m_hub.whereabouts(m_friends.friendIds(account, kMaxFriends))) {
        m_hub.sendTo(w, frame);
    }
}

}  // namespace okey::server
