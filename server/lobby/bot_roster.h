#pragma once

#include <mutex>
#include <vector>

#include "server/store/database.h"

namespace okey::server {

// The bot accounts, each at one table at a time. New ones are made when all are busy.
class BotRoster {
  public:
    BotRoster(Database& db, uint64_t nameSeed);
    Account acquire();
    void release(int64_t account);

  private:
    Database& m_db;
    std::mutex m_mutex;
    std::vector<int64_t> m_free;
    uint64_t m_nameSeed;
};

}  // namespace okey::server
