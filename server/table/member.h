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
// last learned it from the database.
struct Member {
    int64_t account = 0;
    std::string name;
    uint64_t uid = 0;
    int64_t chips = 0;
    bool bot = false;
    std::shared_ptr<Peer> peer;
};

}  // namespace okey::server
