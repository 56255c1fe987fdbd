#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/clock.h"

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
    // Noting him returns the node that held him until then, in the same step, so that of two
    // nodes he logs in to at once each learns of the other.
    virtual std::optional<int> playerArrived(int64_t account) = 0;
    virtual void playerLeft(int64_t account) = 0;
    virtual std::optional<int> nodeOfPlayer(int64_t account) = 0;
    // The same for many players, in their order.
    virtual std::vector<std::optional<int>> nodesOfPlayers(const std::vector<int64_t>& accounts) {
        std::vector<std::optional<int>> nodes;
        for (int64_t account : accounts) nodes.push_back(nodeOfPlayer(account));
        return nodes;
    }

    // The table registry and the lobby's lists per room.
    virtual void listTable(const TableListing& table) = 0;
    virtual void unlistTable(int64_t tableId, int room) = 0;
    virtual std::optional<int> nodeOfTable(int64_t tableId) = 0;
    virtual std::vector<TableListing> tablesInRoom(int room) = 0;

    // The nodes whose lease holds now, this one included, in increasing order.
    virtual std::vector<int> liveNodes() = 0;

    // Counts one event under `key` at `nowMs` (Unix milliseconds of the server's clock) unless
    // `limit` events were counted under it within the `window` before, on every node together;
    // says whether it counted. Old events drop out one by one: at most `limit` in any `window`.
    virtual bool count(std::string_view key, int64_t limit, std::chrono::milliseconds window,
                       int64_t nowMs) = 0;

    // Sends `message` to the node's receiver (none there: it is lost, as the node is gone).
    virtual void deliver(int node, std::string_view message) = 0;
    // The receiver of this node's messages; set once, before anyone delivers.
    virtual void receive(Receiver receiver) = 0;
};

// Whether one more event under `key` stays within `limit` for the window (0: no limit), counted
// on the server's clock. A refusal counts nothing, so the key is free again as soon as the oldest
// event it counted leaves the window.
inline bool allowedByCount(Bus& bus, std::string_view key, int64_t limit,
                           std::chrono::milliseconds window, const Clock& clock) {
    return limit <= 0 || bus.count(key, limit, window, clock.unixMilliseconds());
}

}  // namespace okey::server
