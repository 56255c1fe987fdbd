/*
 * Keeps presence, table listings and event counts in maps guarded by one mutex, and passes
 * messages straight to this node's own receiver. Each method takes the lock itself, and the mutex
 * is not recursive, so they must not call one another while holding it.
 */
#include "server/cluster/local_bus.h"

#include <algorithm>

namespace okey::server {

std::optional<int> LocalBus::playerArrived(int64_t account) {
    std::lock_guard lock(m_mutex);
    std::optional<int> before;
    // Read before the entry is overwritten: the first arrival returns nothing, a repeated one
    // returns this node.
    if (const auto it = m_players.find(account); it != m_players.end()) before = it->second;
    m_players[account] = m_node;
    return before;
}

void LocalBus::playerLeft(int64_t account) {
    std::lock_guard lock(m_mutex);
    m_players.erase(account);
}

std::optional<int> LocalBus::nodeOfPlayer(int64_t account) {
    std::lock_guard lock(m_mutex);
    const auto it = m_players.find(account);
    if (it == m_players.end()) return std::nullopt;
    return it->second;
}

void LocalBus::listTable(const TableListing& table) {
    std::lock_guard lock(m_mutex);
    m_tables[table.tableId] = table;
}

// The table id alone finds the entry, so the room is not needed here.
void LocalBus::unlistTable(int64_t tableId, int) {
    std::lock_guard lock(m_mutex);
    m_tables.erase(tableId);
}

std::optional<int> LocalBus::nodeOfTable(int64_t tableId) {
    std::lock_guard lock(m_mutex);
    const auto it = m_tables.find(tableId);
    if (it == m_tables.end()) return std::nullopt;
    return it->second.node;
}

std::vector<TableListing> LocalBus::tablesInRoom(int room) {
    std::lock_guard lock(m_mutex);
    std::vector<TableListing> tables;
    for (const auto& [id, table] : m_tables) {
        if (table.room == room) tables.push_back(table);
    }
    return tables;
}

bool LocalBus::count(std::string_view key, int64_t limit, std::chrono::milliseconds window,
                     int64_t nowMs) {
    std::lock_guard lock(m_mutex);
    // Each window length has its own counter, created on first use; the same key under two windows
    // is counted separately.
    auto& counts = m_counts.try_emplace(window, window).first->second;
    const auto now = AddressLimit::Clock::time_point(std::chrono::milliseconds(nowMs));
    // A negative limit becomes 0; cast directly to size_t, -1 would be a huge limit.
    return counts.allow(std::string(key), static_cast<size_t>(std::max<int64_t>(0, limit)), now);
}

void LocalBus::deliver(int node, std::string_view message) {
    Receiver receiver;
    {
        std::lock_guard lock(m_mutex);
        if (node != m_node) return;
        receiver = m_receiver;
    }
    // Called on a copy with the lock released, so the receiver may use the bus itself. It runs on
    // the sender's thread, before deliver() returns.
    if (receiver) receiver(message);
}

void LocalBus::receive(Receiver receiver) {
    std::lock_guard lock(m_mutex);
    m_receiver = std::move(receiver);
}

}  // namespace okey::server
