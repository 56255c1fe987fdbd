#pragma once

#include <mutex>
#include <unordered_map>
#include <vector>

#include "server/store/database.h"

namespace okey::server {

// The bot accounts, each at one table at a time. New ones are made when all are busy. A bot's
// name never changes, so a table takes one without a look into the database (and never waits
// behind its writes); only the balance is the store's of the moment.
class BotRoster {
  public:
    BotRoster(Database& db, uint64_t nameSeed);
    Account acquire();
    void release(int64_t account);

  private:
    Database& m_db;
    std::mutex m_mutex;
    std::vector<Account> m_free;
    std::unordered_map<int64_t, Account> m_busy;
    uint64_t m_nameSeed;
};

}  // namespace okey::server
