/*
 * Keeps the node's shared picture of who is connected, logged in, seated and idle, and of which
 * tables are open. Sessions and tables report changes here; lobby lists, invitations and rejoins
 * read them back. One mutex guards the maps and counters, and a change to an account's presence or
 * seat ends in a reindex under the same lock, so the idle lists follow. The hub also builds the
 * services around it and wires each new table to them through callbacks. Questions for other nodes
 * go to the bus with that mutex released.
 */
#include "server/lobby/hub.h"

#include <algorithm>
#include <chrono>

#include "server/cluster/local_bus.h"
#include "server/extras/extras.h"
#include "server/game/shuffle.h"
#include "server/lobby/client_session.h"
#include "server/metrics/server_metrics.h"
#include "server/picture/picture_service.h"
#include "server/rankings/rankings.h"
#include "server/social/social.h"
#include "server/staff/staff.h"
#include "server/store/gift_store.h"

namespace okey::server {

namespace {

// Error reports of a client are for finding faults; a few an hour per address are plenty.
constexpr size_t kErrorReportsPerHour = 30;

// A negative setting becomes 0; cast directly, -1 would turn into the largest size_t. For the
// connection limits 0 means no limit.
size_t limitOf(int setting) {
    return static_cast<size_t>(std::max(0, setting));
}

}  // namespace

// Without a bus passed in, m_bus refers to the hub's own LocalBus, so m_ownBus must be initialised
// before it. Its node number is at least 1, because 0 stands for "not elsewhere" in whereabouts.
// Social, Staff and Extras receive *this while the hub is half built: their constructors must not
// use members initialised after them.
Hub::Hub(boost::asio::any_io_executor executor, Database& db, const Options& options,
         BotRoster& bots, Bus* bus)
    : m_executor(std::move(executor)),
      m_ownBus(bus ? nullptr : std::make_unique<LocalBus>(std::max(1, options.nodeId))),
      m_bus(bus ? *bus : *m_ownBus),
      m_db(db),
      m_options(options),
      m_bots(bots),
      m_social(std::make_unique<Social>(*this, db)),
      m_staff(std::make_unique<Staff>(*this, db)),
      m_extras(std::make_unique<Extras>(*this, db)),
      m_gifts(std::make_unique<GiftStore>(db)),
      m_rankings(std::make_unique<Rankings>(db, db.clock())),
      m_pictures(std::make_unique<PictureService>(options.pictureToken)),
      m_logins(std::chrono::minutes(1)),
      m_reports(std::chrono::hours(1)) {
    m_inbox->hub = this;
    // The handler holds the inbox and not the hub itself, so the hub can be cut off from it by
    // clearing one pointer.
    m_bus.receive([inbox = m_inbox](std::string_view text) { received(inbox, text); });
}

// The handler is taken off the bus first, then the pointer is cleared under the inbox's mutex.
// This happens in the body, while the members still exist; they are destroyed only after it.
Hub::~Hub() {
    m_bus.receive({});
    std::lock_guard lock(m_inbox->mutex);
    m_inbox->hub = nullptr;
}

// The store's: the moments it writes and the limits count on one clock.
Clock& Hub::clock() {
    return m_db.clock();
}

void Hub::connected() {
    std::lock_guard lock(m_mutex);
    ++m_online;
}

// The session is only a key here and is not dereferenced. Its entry must go before the object
// does, or roomCounts would go on counting it.
void Hub::disconnected(const ClientSession* session) {
    std::lock_guard lock(m_mutex);
    --m_online;
    m_rooms.erase(session);
}

int64_t Hub::online() const {
    std::lock_guard lock(m_mutex);
    return m_online;
}

// Makes `session` the account's holder and returns the live one it replaces, which the caller must
// tell. Claiming again with the same session returns null and keeps its room and table.
std::shared_ptr<ClientSession> Hub::claim(int64_t account,
                                          const std::shared_ptr<ClientSession>& session) {
    std::lock_guard lock(m_mutex);
    auto& presence = m_accounts[account];
    auto previous = presence.session.lock();
    // A fresh Presence drops the room and table noted for the earlier connection.
    if (previous != session) presence = Presence{session};
    reindex(account);
    return previous == session ? nullptr : previous;
}

bool Hub::release(int64_t account, const ClientSession* session) {
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(account);
    if (it == m_accounts.end()) return false;
    auto holder = it->second.session.lock();
    // A newer login may hold the account by now, and a late goodbye from the old connection must
    // not erase it. An entry whose session has expired may be removed by anyone.
    if (holder && holder.get() != session) return false;
    m_accounts.erase(it);
    reindex(account);
    return true;
}

std::shared_ptr<ClientSession> Hub::sessionOf(int64_t account) const {
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(account);
    return it == m_accounts.end() ? nullptr : it->second.session.lock();
}

void Hub::noteSeated(int64_t account, int64_t tableId) {
    std::lock_guard lock(m_mutex);
    m_seated[account] = tableId;
    reindex(account);
}

bool Hub::noteUnseated(int64_t account, int64_t tableId) {
    std::lock_guard lock(m_mutex);
    auto it = m_seated.find(account);
    // A late report from an earlier table changes nothing: if the account moved from table 7 to 9,
    // unseating it from 7 finds 9 and returns false.
    if (it == m_seated.end() || it->second != tableId) return false;
    m_seated.erase(it);
    reindex(account);
    return true;
}

// Table 0 means at no table. A displaced session still reports 0 as it drops its table; that is
// ignored, since the account belongs to the new session.
void Hub::noteAtTable(int64_t account, const ClientSession* session, int64_t tableId) {
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(account);
    if (it == m_accounts.end() || it->second.session.lock().get() != session) return;
    it->second.tableId = tableId;
    reindex(account);
}

// Gives one entry per account, in the order asked, duplicates included.
std::vector<Hub::Whereabouts> Hub::whereabouts(const std::vector<int64_t>& accounts) {
    std::vector<Whereabouts> result;
    std::vector<int64_t> notHere;
    {
        std::lock_guard lock(m_mutex);
        for (int64_t account : accounts) {
            Whereabouts w;
            w.account = account;
            if (auto it = m_accounts.find(account); it != m_accounts.end()) {
                w.session = it->second.session.lock();
            }
            if (auto seat = m_seated.find(account); seat != m_seated.end()) {
                // A seat note can outlive its table, as tableClosed does not touch m_seated;
                // seatedAt then stays empty.
                if (auto table = m_tables.find(seat->second); table != m_tables.end()) {
                    w.seatedAt = table->second;
                }
            }
            if (!w.session) notHere.push_back(account);
            result.push_back(std::move(w));
        }
    }
    if (notHere.empty()) return result;
    // The others are asked of the bus in one go, outside the lock.
    std::vector<std::optional<int>> nodes;
    try {
        nodes = m_bus.nodesOfPlayers(notHere);
    } catch (const BusUnavailable&) {
        return result;  // offline as far as this node can tell now
    }
    size_t next = 0;
    for (auto& w : result) {
        // The answers match notHere, so only entries without a session use one up. For accounts 5,
        // 8, 9 with 8 connected here, the first answer is for 5 and the second for 9.
        if (w.session || next >= nodes.size()) continue;
        const auto node = nodes[next++];
        if (node && *node != m_bus.node()) w.elsewhere = *node;
    }
    return result;
}

// The caller holds m_mutex. Idle means a live session, no table noted and no seat kept.
bool Hub::idle(int64_t account) const {
    auto it = m_accounts.find(account);
    return it != m_accounts.end() && it->second.tableId == 0 && !m_seated.contains(account) &&
           !it->second.session.expired();
}

// The caller holds m_mutex. The account is taken out of every list first, so it is in one at most;
// a room outside 1 to kRoomCount goes to list 0, which idleInRoom does not serve.
void Hub::reindex(int64_t account) {
    for (auto& room : m_idle) room.erase(account);
    if (!idle(account)) return;
    const int room = m_accounts.at(account).room;
    m_idle[static_cast<size_t>(room >= 1 && room <= kRoomCount ? room : 0)].insert(account);
}

bool Hub::isIdle(int64_t account) const {
    std::lock_guard lock(m_mutex);
    return idle(account);
}

std::vector<int64_t> Hub::invitableAmong(const std::vector<int64_t>& accounts) {
    std::vector<int64_t> result;
    for (const auto& w : whereabouts(accounts)) {
        // Players on another node are included without an idle check, since idle() looks only at
        // this node's maps.
        if (w.elsewhere != 0) {
            result.push_back(w.account);
        } else if (w.session) {
            // whereabouts has released the lock, so the state is checked afresh.
            std::lock_guard lock(m_mutex);
            if (idle(w.account)) result.push_back(w.account);
        }
    }
    return result;
}

std::vector<int64_t> Hub::idleInRoom(int room, size_t limit,
                                     const std::set<int64_t>& except) const {
    std::vector<int64_t> result;
    if (room < 1 || room > kRoomCount) return result;
    std::lock_guard lock(m_mutex);
    // Each one passed over is in `except`, so this stops within |except| + limit steps.
    for (int64_t account : m_idle[static_cast<size_t>(room)]) {
        if (result.size() >= limit) break;
        if (!except.contains(account)) result.push_back(account);
    }
    return result;
}

std::shared_ptr<Table> Hub::seatedTable(int64_t account) const {
    std::lock_guard lock(m_mutex);
    auto seat = m_seated.find(account);
    if (seat == m_seated.end()) return nullptr;
    auto table = m_tables.find(seat->second);
    return table == m_tables.end() ? nullptr : table->second;
}

// Null means refused, with nothing counted.
std::unique_ptr<Hub::ConnectionSlot> Hub::openConnection(const std::string& address) {
    std::lock_guard lock(m_mutex);
    if (!m_connections.open(address, limitOf(m_options.connectionsPerAddress),
                            limitOf(m_options.maxConnections))) {
        return nullptr;
    }
    return std::make_unique<ConnectionSlot>(*this, address);
}

void Hub::closeConnection(const std::string& address) {
    std::lock_guard lock(m_mutex);
    m_connections.close(address);
}

bool Hub::allowSignup(const std::string& address) {
    // Counted on the bus: an address that tries each node in turn finds them of one mind.
    const bool allowed = allowedByCount(m_bus, "signup:" + address, m_options.signupsPerHour,
                                        std::chrono::hours(1), clock());
    if (!allowed) serverMetrics().refused("signups").add();
    return allowed;
}

bool Hub::allowLogin(const std::string& address) {
    std::lock_guard lock(m_mutex);
    const bool allowed =
        m_logins.allow(address, limitOf(m_options.loginsPerMinute), clock().steady());
    if (!allowed) serverMetrics().refused("logins").add();
    return allowed;
}

bool Hub::allowReport(const std::string& address) {
    std::lock_guard lock(m_mutex);
    const bool allowed = m_reports.allow(address, kErrorReportsPerHour, clock().steady());
    if (!allowed) serverMetrics().refused("reports").add();
    return allowed;
}

// m_rooms goes by connection, the presence by account: a session that no longer holds the account
// changes only the first.
void Hub::setRoom(const ClientSession* session, int64_t account, int room) {
    std::lock_guard lock(m_mutex);
    m_rooms[session] = room;
    auto it = m_accounts.find(account);
    if (it == m_accounts.end() || it->second.session.lock().get() != session) return;
    it->second.room = room;
    reindex(account);
}

std::array<int64_t, 6> Hub::roomCounts() const {
    std::lock_guard lock(m_mutex);
    std::array<int64_t, 6> counts{};
    for (auto [session, room] : m_rooms) {
        if (room >= 1 && room <= 6) ++counts[static_cast<size_t>(room - 1)];
    }
    return counts;
}

std::vector<wire::TableEntry> Hub::gameList(int room) const {
    std::lock_guard lock(m_mutex);
    std::vector<wire::TableEntry> list;
    for (const auto& [id, table] : m_tables) {
        // summary() runs under m_mutex, so it must not wait for a thread that may be calling into
        // the hub.
        if (table->settings().room == room) list.push_back(table->summary());
    }
    return list;
}

std::shared_ptr<Table> Hub::createTable(TableSettings settings, boost::asio::any_io_executor near) {
    std::lock_guard lock(m_mutex);
    // The id must be set before the services are built, because the seating callback copies the
    // settings.
    settings.id = m_db.newTableId();
    TableServices services{m_db,
                           m_options,
                           m_bots,
                           [this](int64_t id) { tableClosed(id); },
                           stackedDealer(m_options.dealTiles, m_options.seed),
                           [this, settings](int64_t account, bool seated) {
                               m_social->seatingChanged(account, settings, seated);
                           }};
    services.mutedBy = [this](int64_t sender) { return m_social->mutedBy(sender); };
    services.handEnded = [this](const std::vector<HandRecord>& players) {
        m_social->handEnded(players);
    };
    services.handSettled = [this](int64_t hand) { m_rankings->handSettled(hand); };
    services.chargeGift = [this](GiftSent gift, Database::Written written) {
        // The time of the gift is set here, whatever the table filled in.
        gift.at = clock().unixSeconds();
        return m_gifts->send(gift, std::move(written));
    };
    services.chipsChanged = [this](int64_t account, int64_t chips) {
        m_social->chipsChanged(account, chips);
    };
    // An empty `near` falls back to the hub's executor.
    auto table = std::make_shared<Table>(near ? near : m_executor, std::move(settings), services);
    // `settings` has been moved from, so the id is read back from the table.
    m_tables[table->settings().id] = table;
    return table;
}

std::shared_ptr<Table> Hub::findTable(int64_t id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_tables.find(id);
    return it == m_tables.end() ? nullptr : it->second;
}

size_t Hub::tableCount() const {
    std::lock_guard lock(m_mutex);
    return m_tables.size();
}

Hub::Figures Hub::figures() const {
    std::lock_guard lock(m_mutex);
    return Figures{m_online, static_cast<int64_t>(m_accounts.size()),
                   static_cast<int64_t>(m_seated.size()), static_cast<int64_t>(m_tables.size())};
}

// Only the hub's reference goes; a session still holding the table keeps it alive.
void Hub::tableClosed(int64_t id) {
    std::lock_guard lock(m_mutex);
    m_tables.erase(id);
}

}  // namespace okey::server
