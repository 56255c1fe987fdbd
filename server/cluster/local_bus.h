#pragma once

#include <chrono>
#include <map>
#include <mutex>

#include "server/cluster/bus.h"

namespace okey::server {

// The bus of a node that runs alone: everything in this process, always ready.
class LocalBus : public Bus {
  public:
    using Clock = std::chrono::steady_clock;

    explicit LocalBus(int node = 1) : m_node(node) {}

    int node() const override { return m_node; }
    bool ready() override { return true; }

    void playerArrived(int64_t account) override;
    void playerLeft(int64_t account) override;
    std::optional<int> nodeOfPlayer(int64_t account) override;

    void listTable(const TableListing& table) override;
    void unlistTable(int64_t tableId, int room) override;
    std::optional<int> nodeOfTable(int64_t tableId) override;
    std::vector<TableListing> tablesInRoom(int room) override;

    std::vector<int> liveNodes() override { return {m_node}; }

    int64_t count(std::string_view key, std::chrono::milliseconds window) override;
    // The clock's reading for the next count (tests move it).
    int64_t countAt(std::string_view key, std::chrono::milliseconds window, Clock::time_point now);

    void deliver(int node, std::string_view message) override;
    void receive(Receiver receiver) override;

  private:
    struct Window {
        Clock::time_point ends;
        int64_t events = 0;
    };
    // Windows that ended are swept once there are this many keys, so a key seen once goes.
    static constexpr size_t kSweepAbove = 10000;

    const int m_node;
    std::mutex m_mutex;
    std::map<int64_t, int> m_players;
    std::map<int64_t, TableListing> m_tables;
    std::map<std::string, Window, std::less<>> m_counts;
    Receiver m_receiver;
};

}  // namespace okey::server
