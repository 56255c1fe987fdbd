#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace okey::server {

// Where a table sends the frames meant for one person. Bots have none.
class Peer {
  public:
    virtual ~Peer() = default;
    virtual void send(std::string frame) = 0;
};

// Someone at a table, seated or watching. `chips` mirrors the account's balance as the table
// last learned it from the database. The connection owns the session; the table only points at
// it, so a session and its table never keep each other alive.
struct Member {
    int64_t account = 0;
    std::string name;
    uint64_t uid = 0;
    int64_t chips = 0;
    bool bot = false;
    std::weak_ptr<Peer> peer;
};

// Whether both point at one connection (also once it has gone).
inline bool samePeer(const std::weak_ptr<Peer>& a, const std::weak_ptr<Peer>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

inline void deliver(const Member& member, const std::string& frame) {
    if (auto peer = member.peer.lock()) peer->send(frame);
}

}  // namespace okey::server
