#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace okey::server {

// The bus does not answer now (Redis went away): the request is refused and may be asked again;
// the bus reconnects by itself.
class BusUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A setting the bus cannot start with (a bad address, a node id another node holds); the text
// names the setting.
class BusSettingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where a table lives, and the lobby's line for it.
struct TableListing {
    int64_t tableId = 0;
    int node = 0;
    int room = 0;
    std::string entry;  // what the lobby shows of it, as the table's node wrote it
};

// What the nodes of a cluster share, shaped by what the game asks: where a player is
// connected, where a table lives and what each room lists, which nodes are alive, counts for
// the limits every node enforces together, and messages to another node. One node runs on the
// in-process bus; several share one through Redis. Every call may come from any thread; the
// calls that need the shared engine throw BusUnavailable while it is away.
class Bus {
  public:
    // A message for this node, on the bus's own thread; keep it short (post the work).
    using Receiver = std::function<void(std::string_view message)>;

    virtual ~Bus() = default;

    virtual int node() const = 0;
    // Whether the bus answers and this node holds its lease: a node takes players only then.
    virtual bool ready() = 0;

    // Presence: the node that holds a player's connections. A player leaving a node is
    // forgotten only when he is noted on that node still (another may have taken him since).
    virtual void playerArrived(int64_t account) = 0;
    virtual void playerLeft(int64_t account) = 0;
    virtual std::optional<int> nodeOfPlayer(int64_t account) = 0;

    // The table registry and the lobby's lists per room.
    virtual void listTable(const TableListing& table) = 0;
    virtual void unlistTable(int64_t tableId, int room) = 0;
    virtual std::optional<int> nodeOfTable(int64_t tableId) = 0;
    virtual std::vector<TableListing> tablesInRoom(int room) = 0;

    // The nodes whose lease holds now, this one included, in increasing order.
    virtual std::vector<int> liveNodes() = 0;

    // Counts one event under `key` and returns the events counted since the first of the
    // current window, which starts with that first one and lasts `window`.
    virtual int64_t count(std::string_view key, std::chrono::milliseconds window) = 0;

    // Sends `message` to the node's receiver (none there: it is lost, as the node is gone).
    virtual void deliver(int node, std::string_view message) = 0;
    // The receiver of this node's messages; set once, before anyone delivers.
    virtual void receive(Receiver receiver) = 0;
};

// Whether one more event under `key` stays within `limit` for the window (0: no limit). A refusal
// counts too, which keeps the key refused until its window ends.
inline bool allowedByCount(Bus& bus, std::string_view key, int64_t limit,
                           std::chrono::milliseconds window) {
    return limit <= 0 || bus.count(key, window) <= limit;
}

}  // namespace okey::server
