#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace okey::server {

// A player's report of another player, for the staff to look at.
struct Complaint {
    int64_t id = 0;
    int64_t at = 0;  // Unix seconds
    int64_t reporter = 0;
    int64_t reported = 0;
    std::string text;
};

// Complaints about players. Shares the store's connection and lock.
class ComplaintStore {
  public:
    explicit ComplaintStore(Database& store);

    // Files the complaint unless the reporter filed `limit` or more at or after `since`: through
    // the store's writer, `done` hears 1 once it is in the file, 0 when it was over the limit.
    void file(const Complaint& complaint, int64_t since, size_t limit, Database::Counted done);
    // The newest first.
    std::vector<Complaint> recent(size_t limit);
    // Complaints no staff member has read yet, the newest first, marked read at `at`: read and
    // marked by the store's writer, `done` hearing them once the marks are in the file (on the
    // writer's thread, as Database::Written), or nothing when the write failed.
    using Taken = std::function<void(std::optional<std::vector<Complaint>> complaints)>;
    void takeWaiting(size_t limit, int64_t at, Taken done);
    // How many wait to be read, counting up to `cap`.
    int64_t waitingCount(int64_t cap);

  private:
    Database& m_store;
};

}  // namespace okey::server
