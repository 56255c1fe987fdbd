/*
 * Hands out ids from one in-memory range per kind of row, under a mutex. One constructor gives
 * each range no practical end; the other leaves it empty, so that `next` fetches a block whenever
 * a range is used up.
 */
#include "server/store/row_ids.h"

#include <limits>

namespace okey::server {
namespace {

// Tables start from 1 with each process, as they are not stored.
const char* const kLargest[] = {"SELECT COALESCE(MAX(id), 0) FROM hands",
                                "SELECT COALESCE(MAX(id), 0) FROM logins", nullptr};
const char* const kNextBlock[] = {"SELECT nextval('hand_ids')", "SELECT nextval('login_ids')",
                                  "SELECT nextval('table_ids')"};

}  // namespace

RowIds::RowIds(SqlConnection* db) {
    for (size_t row = 0; row < m_ranges.size(); ++row) {
        if (kLargest[row] != nullptr) {
            Statement largest(db, kLargest[row]);
            if (largest.step()) m_ranges[row].next = largest.integer(0) + 1;
        }
        m_ranges[row].end = std::numeric_limits<int64_t>::max();
    }
}

RowIds::RowIds(std::unique_ptr<SqlConnection> sequences) : m_sequences(std::move(sequences)) {}

int64_t RowIds::next(NumberedRow row) {
    std::lock_guard lock(m_mutex);
    Range& range = m_ranges[static_cast<size_t>(row)];
    // A fresh range has next and end both 1, so the first call fetches too: a block at 201 gives
    // 201 to 300, then the next is fetched.
    if (range.next == range.end) {
        Statement block(m_sequences.get(), kNextBlock[static_cast<size_t>(row)]);
        if (!block.step()) throw SqlError("no block of ids from the database");
        range.next = block.integer(0);
        range.end = range.next + kRowIdBlock;
    }
    return range.next++;
}

}  // namespace okey::server
