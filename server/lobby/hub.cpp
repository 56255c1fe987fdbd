#include "server/lobby/hub.h"

#include <algorithm>
#include <chrono>

#include "server/game/shuffle.h"
#include "server/lobby/client_session.h"

namespace okey::server {

namespace {

// Error reports of a client are for finding faults; a few an hour per address are plenty.
constexpr size_t kReportsPerHour = 30;

}  // namespace

Hub::Hub(boost::asio::any_io_executor executor, Database& db, const Options& options,
         BotRoster& bots)
    : m_executor(std::move(executor)),
      m_db(db),
      m_options(options),
      m_bots(bots),
      m_signups(std::chrono::hours(1)),
      m_reports(std::chrono::hours(1)) {}

void Hub::connected() {
    std::lock_guard lock(m_mutex);
    ++m_online;
}

void Hub::disconnected(const ClientSession* session) {
    std::lock_guard lock(m_mutex);
    --m_online;
    m_rooms.erase(session);
}

int64_t Hub::online() const {
    std::lock_guard lock(m_mutex);
    return m_online;
}

std::shared_ptr<ClientSession> Hub::claim(int64_t account,
                                          const std::shared_ptr<ClientSession>& session) {
    std::lock_guard lock(m_mutex);
    auto& holder = m_accounts[account];
    auto previous = holder.lock();
    holder = session;
    return previous == session ? nullptr : previous;
}

void Hub::release(int64_t account, const ClientSession* session) {
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(account);
    if (it != m_accounts.end()) {
        auto holder = it->second.lock();
        if (!holder || holder.get() == session) m_accounts.erase(it);
    }
}

void Hub::noteSeated(int64_t account, int64_t tableId) {
    std::lock_guard lock(m_mutex);
    m_seated[account] = tableId;
}

void Hub::noteUnseated(int64_t account, int64_t tableId) {
    std::lock_guard lock(m_mutex);
    auto it = m_seated.find(account);
    if (it != m_seated.end() && it->second == tableId) m_seated.erase(it);
}

std::shared_ptr<Table> Hub::seatedTable(int64_t account) const {
    std::lock_guard lock(m_mutex);
    auto seat = m_seated.find(account);
    if (seat == m_seated.end()) return nullptr;
    auto table = m_tables.find(seat->second);
    return table == m_tables.end() ? nullptr : table->second;
}

bool Hub::allowSignup(const std::string& address) {
    std::lock_guard lock(m_mutex);
    const auto limit = static_cast<size_t>(std::max(0, m_options.signupsPerHour));
    return m_signups.allow(address, limit, AddressLimit::Clock::now());
}

bool Hub::allowReport(const std::string& address) {
    std::lock_guard lock(m_mutex);
    return m_reports.allow(address, kReportsPerHour, AddressLimit::Clock::now());
}

void Hub::setRoom(const ClientSession* session, int room) {
    std::lock_guard lock(m_mutex);
    m_rooms[session] = room;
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
        if (table->settings().room == room) list.push_back(table->summary());
    }
    return list;
}

std::shared_ptr<Table> Hub::createTable(TableSettings settings) {
    std::lock_guard lock(m_mutex);
    settings.id = m_nextTableId++;
    TableServices services{m_db,
                           m_options,
                           m_bots,
                           [this](int64_t id) { tableClosed(id); },
                           stackedDealer(m_options.dealTiles, m_options.seed),
                           [this, id = settings.id](int64_t account, bool seated) {
                               if (seated) {
                                   noteSeated(account, id);
                               } else {
                                   noteUnseated(account, id);
                               }
                           }};
    auto table = std::make_shared<Table>(m_executor, std::move(settings), services);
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

void Hub::tableClosed(int64_t id) {
    std::lock_guard lock(m_mutex);
    m_tables.erase(id);
}

}  // namespace okey::server
