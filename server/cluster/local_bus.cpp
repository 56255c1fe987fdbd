#include "server/cluster/local_bus.h"

namespace okey::server {

void LocalBus::playerArrived(int64_t account) {
    std::lock_guard lock(m_mutex);
    m_players[account] = m_node;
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

int64_t LocalBus::count(std::string_view key, std::chrono::milliseconds window) {
    return countAt(key, window, Clock::now());
}

int64_t LocalBus::countAt(std::string_view key, std::chrono::milliseconds window,
                          Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (m_counts.size() > kSweepAbove) {
        std::erase_if(m_counts, [&](const auto& entry) { return entry.second.ends <= now; });
    }
    auto it = m_counts.find(key);
    if (it == m_counts.end()) it = m_counts.emplace(std::string(key), Window{}).first;
    if (it->second.ends <= now) it->second = Window{now + window, 0};
    return ++it->second.events;
}

void LocalBus::deliver(int node, std::string_view message) {
    Receiver receiver;
    {
        std::lock_guard lock(m_mutex);
        if (node != m_node) return;
        receiver = m_receiver;
    }
    if (receiver) receiver(message);
}

void LocalBus::receive(Receiver receiver) {
    std::lock_guard lock(m_mutex);
    m_receiver = std::move(receiver);
}

}  // namespace okey::server
