/*
 * Declares a bus that answers for one node from its own memory, so its state ends with the
 * process. The node number is fixed at construction, and the maps and the receiver are shared
 * under the mutex.
 */
#pragma once

#include <chrono>
#include <map>
#include <mutex>

#include "server/cluster/bus.h"
#include "server/lobby/address_limit.h"

namespace okey::server {

// The bus of a node that runs alone: everything in this process, always ready.
class LocalBus : public Bus {
  public:
    explicit LocalBus(int node = 1) : m_node(node) {}

    int node() const override { return m_node; }
    bool ready() override { return true; }

    std::optional<int> playerArrived(int64_t account) override;
    void playerLeft(int64_t account) override;
    std::optional<int> nodeOfPlayer(int64_t account) override;

    void listTable(const TableListing& table) override;
    void unlistTable(int64_t tableId, int room) override;
    std::optional<int> nodeOfTable(int64_t tableId) override;
    std::vector<TableListing> tablesInRoom(int room) override;

    std::vector<int> liveNodes() override { return {m_node}; }

    bool count(std::string_view key, int64_t limit, std::chrono::milliseconds window,
               int64_t nowMs) override;

    void deliver(int node, std::string_view message) override;
    void receive(Receiver receiver) override;

  private:
    // Being const, it is read without the lock by node() and liveNodes().
    const int m_node;
    std::mutex m_mutex;
    std::map<int64_t, int> m_players;
    // By table id; tablesInRoom() scans them all for a room.
    std::map<int64_t, TableListing> m_tables;
    std::map<std::chrono::milliseconds, AddressLimit> m_counts;  // by window
    // Empty until receive() is called; messages delivered before that are dropped.
    Receiver m_receiver;
};

}  // namespace okey::server
