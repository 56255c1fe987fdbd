/*
 * Stores chat lines for friends who are offline, and the list of who mutes whom. Changes are
 * posted to the store's writer and take effect with its commit, while look-ups use a reader of
 * their own beside it. takeLines() does both, reading at once and posting the removal afterwards.
 * The trimming and the taking of lines go by row id, so they rely on newer lines having higher
 * ids.
 */
#include "server/store/chat_store.h"

#include <mutex>

#include "server/store/sql.h"

namespace okey::server {
ChatStore::ChatStore(Database& store) : m_store(store) {}

void ChatStore::keepLine(int64_t from, int64_t to, const std::string& text, int64_t at,
                         size_t keepPerPair, Database::Written written) {
    m_store.post(
        [from, to, text, at, keepPerPair](SqlConnection* db) {
            Statement insert(
                db, "INSERT INTO kept_lines (from_id, to_id, line, at) VALUES (?, ?, ?, ?)");
            insert.bind(1, from).bind(2, to).bind(3, text).bind(4, at).run();
            // Everything older than the newest keepPerPair lines of the pair.
            Statement trim(db,
                           "DELETE FROM kept_lines WHERE from_id = ? AND to_id = ? AND id <= ("
                           "SELECT id FROM kept_lines WHERE from_id = ? AND to_id = ? "
                           "ORDER BY id DESC LIMIT 1 OFFSET ?)");
            // The subquery finds the newest line that is one too many. With keepPerPair 3 and ids
            // 4, 7, 8 and 9 it yields 4, and ids up to 4 go. With 3 lines or fewer it yields NULL,
            // the comparison is never true, and nothing is deleted.
            trim.bind(1, from).bind(2, to).bind(3, from).bind(4, to);
            trim.bind(5, static_cast<int64_t>(keepPerPair)).run();
        },
        std::move(written));
}

// Read beside the writer and dropped with its next commit: a line still on its way to the file
// waits for the next login, and one shown stays out of it (the drop names the lines read).
std::vector<ChatStore::KeptLine> ChatStore::takeLines(int64_t to, size_t limit) {
    std::vector<KeptLine> lines;
    int64_t last = 0;
    {
        auto reader = m_store.reader();
        Statement q(reader.db,
                    "SELECT id, from_id, line, at FROM kept_lines WHERE to_id = ? ORDER BY id "
                    "LIMIT ?");
        q.bind(1, to).bind(2, static_cast<int64_t>(limit));
        while (q.step()) {
            // Rows come in rising id order, so after the loop this is the highest id read.
            last = q.integer(0);
            lines.push_back({q.integer(1), q.text(2), q.integer(3)});
        }
    }
    if (lines.empty()) return lines;
    m_store.post([to, last](SqlConnection* db) {
        Statement drop(db, "DELETE FROM kept_lines WHERE to_id = ? AND id <= ?");
        drop.bind(1, to).bind(2, last).run();
    });
    return lines;
}

// With the writer's next commit; the lines kept are taken at a login only after it.
void ChatStore::dropLines(int64_t a, int64_t b) {
    m_store.post([a, b](SqlConnection* db) {
        Statement q(db,
                    "DELETE FROM kept_lines WHERE (from_id = ? AND to_id = ?) OR "
                    "(from_id = ? AND to_id = ?)");
        // Binding the pair both ways round makes the order of the arguments irrelevant.
        q.bind(1, a).bind(2, b).bind(3, b).bind(4, a).run();
    });
}

void ChatStore::toggleMute(int64_t viewer, int64_t muted, int64_t at, size_t maxMutes,
                           std::function<void(std::optional<Muting>)> done) {
    m_store.postCounted(
        [=](SqlConnection* db) -> int64_t {
            // Deleting first settles which way to toggle: a row removed means the player was
            // muted. It also lets a viewer with a full list unmute, since the limit is checked
            // only on the way to a new mute.
            Statement unmute(db, "DELETE FROM mutes WHERE viewer_id = ? AND muted_id = ?");
            unmute.bind(1, viewer).bind(2, muted).run();
            // changes() reports on the latest write, so it must be read before another statement
            // alters anything.
            if (db->changes() > 0) return static_cast<int64_t>(Muting::unmuted);
            Statement count(db, "SELECT COUNT(*) FROM mutes WHERE viewer_id = ?");
            count.bind(1, viewer);
            // At maxMutes 100, a viewer with 99 mutes gets one more and a viewer with 100 gets
            // `full`, with nothing inserted.
            if (count.step() && static_cast<size_t>(count.integer(0)) >= maxMutes) {
                return static_cast<int64_t>(Muting::full);
            }
            Statement mute(db, "INSERT INTO mutes (viewer_id, muted_id, at) VALUES (?, ?, ?)");
            mute.bind(1, viewer).bind(2, muted).bind(3, at).run();
            return static_cast<int64_t>(Muting::muted);
        },
        [done = std::move(done)](std::optional<int64_t> muting) {
            // No value means the write failed, and that is passed on instead of being cast to a
            // Muting.
            if (!muting) return done(std::nullopt);
            done(static_cast<Muting>(*muting));
        });
}

// One direction only: whether `muted` mutes `viewer` in return is a separate row.
bool ChatStore::mutes(int64_t viewer, int64_t muted) {
    auto reader = m_store.reader();
    Statement q(reader.db, "SELECT 1 FROM mutes WHERE viewer_id = ? AND muted_id = ?");
    q.bind(1, viewer).bind(2, muted);
    return q.step();
}

std::vector<int64_t> ChatStore::mutedBy(int64_t viewer, size_t limit) {
    auto reader = m_store.reader();
    // There is no ORDER BY, so which ids are returned is unspecified once the viewer has more than
    // `limit`.
    Statement q(reader.db, "SELECT muted_id FROM mutes WHERE viewer_id = ? LIMIT ?");
    q.bind(1, viewer).bind(2, static_cast<int64_t>(limit));
    std::vector<int64_t> ids;
    while (q.step()) ids.push_back(q.integer(0));
    return ids;
}

}  // namespace okey::server
