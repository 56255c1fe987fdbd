#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "server/store/sql.h"

namespace okey::server {

// What a node numbers itself: hands and logins, known at once while their rows follow with the
// writer's next commit, and tables, which live in memory and are named in hands and gifts.
enum class NumberedRow { hand = 0, login = 1, table = 2 };

// How many numbers a node takes from the database at a time. PostgreSQL's sequences of them
// step by as much, so each nextval is a block no other node is given.
constexpr int64_t kRowIdBlock = 100;

// Their numbers. Where one process alone writes the database (SQLite) hands and logins count on
// from the largest stored, and tables from 1 at each start; where nodes share it (PostgreSQL) they
// come in blocks from its sequences, so no two nodes hand out the same number. A node restarted
// leaves the rest of its blocks unused.
class RowIds {
  public:
    // Counting on from what `db` holds, read once here.
    explicit RowIds(SqlConnection* db);
    // Blocks from the sequences, read on `sequences`, a connection this uses alone.
    explicit RowIds(std::unique_ptr<SqlConnection> sequences);
    RowIds(const RowIds&) = delete;
    RowIds& operator=(const RowIds&) = delete;

    // Throws SqlError when a new block was due and the database did not give it.
    int64_t next(NumberedRow row);

  private:
    struct Range {
        int64_t next = 1;
        int64_t end = 1;  // past the last number of the block
    };
    std::mutex m_mutex;
    std::unique_ptr<SqlConnection> m_sequences;  // none when counting
    std::array<Range, 3> m_ranges;
};

}  // namespace okey::server
