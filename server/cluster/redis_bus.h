#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/cluster/bus.h"
#include "server/cluster/redis_address.h"

namespace okey::server {

class RedisLink;

// The bus of a cluster, on one Redis shared by the nodes. A node holds a lease (a key that
// expires unless renewed) under its id: starting with an id whose lease another process holds
// fails. When Redis goes away the bus says so in one log line, refuses what needs Redis
// (BusUnavailable), keeps trying every second and, once Redis answers, takes its lease and its
// channel back and says so in another line.
class RedisBus : public Bus {
  public:
    struct Settings {
        std::string url;  // redis://... (see RedisAddress)
        int node = 1;
        std::chrono::milliseconds lease{10000};
        std::chrono::milliseconds timeout{1000};  // to connect, and for each answer
    };

    // Throws BusSettingError for a bad address, a node id in use, or a Redis that refuses the
    // login; a Redis that does not answer yet is waited for in the background (not ready).
    explicit RedisBus(Settings settings);
    ~RedisBus() override;

    int node() const override { return m_settings.node; }
    bool ready() override;

    std::optional<int> playerArrived(int64_t account) override;
    void playerLeft(int64_t account) override;
    std::optional<int> nodeOfPlayer(int64_t account) override;
    // One round trip for all of them (a friends list).
    std::vector<std::optional<int>> nodesOfPlayers(const std::vector<int64_t>& accounts) override;

    void listTable(const TableListing& table) override;
    void unlistTable(int64_t tableId, int room) override;
    std::optional<int> nodeOfTable(int64_t tableId) override;
    std::vector<TableListing> tablesInRoom(int room) override;

    std::vector<int> liveNodes() override;

    bool count(std::string_view key, int64_t limit, std::chrono::milliseconds window,
               int64_t nowMs) override;

    void deliver(int node, std::string_view message) override;
    void receive(Receiver receiver) override;

  private:
    enum class Lease { None, Held, Taken };

    // Runs `ask` on the command link under its lock; a lost link is dropped for the keeper to
    // make again, and the outage logged once.
    template <typename Ask>
    auto withLink(Ask&& ask);
    // Under m_mutex; quiet: the caller tells of a lease another process holds.
    void connect(bool quiet = false);
    bool holdLease(bool quiet = false);  // under m_mutex, with a link
    void lost(const std::string& why);   // under m_mutex
    void keep(std::stop_token stop);
    void listen(std::stop_token stop);
    std::string leaseKey(int node) const;

    const Settings m_settings;
    const RedisAddress m_address;
    const std::string m_token;  // this process's mark on its lease
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::unique_ptr<RedisLink> m_link;
    Lease m_lease = Lease::None;
    bool m_down = false;  // an outage was logged and has not ended
    std::atomic<bool> m_listening{false};
    std::atomic<uint64_t> m_events{0};  // this process's counted events, to tell them apart
    std::mutex m_receiverMutex;
    Receiver m_receiver;
    std::jthread m_keeper;
    std::jthread m_listener;
};

}  // namespace okey::server
