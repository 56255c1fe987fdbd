#pragma once

#include <array>
#include <boost/asio/any_io_executor.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "server/config/options.h"
#include "server/lobby/address_limit.h"
#include "server/protocol/wire.h"
#include "server/table/table.h"

namespace okey::server {

class Database;
class BotRoster;
class ClientSession;

// What all connections share: who is online, which session holds which account, who sits at
// which table, the rooms and their tables, and the limits per network address. Guarded by one
// lock, held only for map look-ups.
class Hub {
  public:
    Hub(boost::asio::any_io_executor executor, Database& db, const Options& options,
        BotRoster& bots);

    Database& db() { return m_db; }
    const Options& options() const { return m_options; }

    void connected();
    void disconnected(const ClientSession* session);
    int64_t online() const;

    // Binds an account to a session; returns the session that held it before, if any.
    std::shared_ptr<ClientSession> claim(int64_t account, const std::shared_ptr<ClientSession>& s);
    void release(int64_t account, const ClientSession* session);

    // Tables tell where each person sits (bots aside), so a player who logs in again finds the
    // seat that was kept for him.
    void noteSeated(int64_t account, int64_t tableId);
    void noteUnseated(int64_t account, int64_t tableId);
    std::shared_ptr<Table> seatedTable(int64_t account) const;

    // Whether this address may open one more account now / send one more error report.
    bool allowSignup(const std::string& address);
    bool allowReport(const std::string& address);

    void setRoom(const ClientSession* session, int room);
    std::array<int64_t, 6> roomCounts() const;
    std::vector<wire::TableEntry> gameList(int room) const;

    std::shared_ptr<Table> createTable(TableSettings settings);
    std::shared_ptr<Table> findTable(int64_t id) const;
    size_t tableCount() const;

  private:
    void tableClosed(int64_t id);

    boost::asio::any_io_executor m_executor;
    Database& m_db;
    const Options& m_options;
    BotRoster& m_bots;
    mutable std::mutex m_mutex;
    int64_t m_online = 0;
    int64_t m_nextTableId = 1;
    std::map<int64_t, std::weak_ptr<ClientSession>> m_accounts;
    std::map<int64_t, int64_t> m_seated;  // account -> table id
    std::map<const ClientSession*, int> m_rooms;
    std::map<int64_t, std::shared_ptr<Table>> m_tables;
    AddressLimit m_signups;
    AddressLimit m_reports;
};

}  // namespace okey::server
