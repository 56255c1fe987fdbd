/*
 * Queues complaint writes on the database's writer thread and answers the plain reads at once
 * through its reader. Since those reads do not write the queue first, they can miss a complaint
 * that is still queued, while a take runs after every write queued before it.
 */
#include "server/store/complaint_store.h"

#include <memory>

#include "server/store/sql.h"

namespace okey::server {
ComplaintStore::ComplaintStore(Database& store) : m_store(store) {}

void ComplaintStore::file(const Complaint& c, int64_t since, size_t limit, Database::Counted done) {
    // The count and the row in one piece of the writer's: reports racing each other count too.
    m_store.postCounted(
        [c, since, limit](SqlConnection* db) -> int64_t {
            Statement count(db,
                            "SELECT COUNT(*) FROM complaints WHERE reporter_id = ? AND at >= ?");
            count.bind(1, c.reporter).bind(2, since);
            // With a limit of 3, a third row at or after `since` makes this return 0. That still
            // commits, so `done` hears 0 rather than nothing.
            if (count.step() && static_cast<size_t>(count.integer(0)) >= limit) return 0;
            Statement insert(db,
                             "INSERT INTO complaints (at, reporter_id, reported_id, text) "
                             "VALUES (?, ?, ?, ?)");
            insert.bind(1, c.at).bind(2, c.reporter).bind(3, c.reported).bind(4, c.text).run();
            return 1;
        },
        std::move(done));
}

std::vector<Complaint> ComplaintStore::recent(size_t limit) {
    // Holds the connection's lock until return; declared before the statement, so the statement is
    // destroyed first.
    auto reader = m_store.reader();
    Statement q(reader.db,
                "SELECT id, at, reporter_id, reported_id, text FROM complaints "
                "ORDER BY id DESC LIMIT ?");
    q.bind(1, static_cast<int64_t>(limit));
    std::vector<Complaint> result;
    while (q.step()) {
        result.push_back({q.integer(0), q.integer(1), q.integer(2), q.integer(3), q.text(4)});
    }
    return result;
}

void ComplaintStore::takeWaiting(size_t limit, int64_t at, Taken done) {
    auto taken = std::make_shared<std::vector<Complaint>>();
    m_store.post(
        [taken, limit, at](SqlConnection* db) {
            // A conflict makes the writer run the whole batch again, so rows from an earlier
            // attempt must go.
            taken->clear();
            {
                Statement q(db,
                            "SELECT id, at, reporter_id, reported_id, text FROM complaints "
                            "WHERE read_at IS NULL ORDER BY id DESC LIMIT ?");
                q.bind(1, static_cast<int64_t>(limit));
                while (q.step()) {
                    taken->push_back(
                        {q.integer(0), q.integer(1), q.integer(2), q.integer(3), q.text(4)});
                }
            }
            Statement mark(db, "UPDATE complaints SET read_at = ? WHERE id = ?");
            for (const auto& c : *taken) {
                // The statement is reused for each row, so it is reset before new values are
                // bound.
                mark.reset();
                mark.bind(1, at).bind(2, c.id).run();
            }
        },
        [taken, done = std::move(done)](bool written) {
            if (!done) return;
            // The marks were undone with the failed write, so these complaints still wait for a
            // later take.
            if (!written) return done(std::nullopt);
            done(std::move(*taken));
        });
}

int64_t ComplaintStore::waitingCount(int64_t cap) {
    auto reader = m_store.reader();
    // The inner LIMIT stops the scan early: 12 unread with a cap of 10 gives 10.
    Statement q(reader.db,
                "SELECT COUNT(*) FROM (SELECT 1 FROM complaints WHERE read_at IS NULL LIMIT ?) w");
    q.bind(1, cap);
    return q.step() ? q.integer(0) : 0;
}

}  // namespace okey::server
