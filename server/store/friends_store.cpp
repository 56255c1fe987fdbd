/*
 * Keeps friendships as one row per ordered pair and requests as rows directed from asker to asked.
 * Reads use a reader, while ask, accept and end each queue a job that decides and writes on the
 * writer's connection, its outcome travelling as an integer that toldAs turns back into the enum.
 * A request is stored undelivered by ask, marked shown by delivered or takeUndelivered, and
 * removed by accept or end. When it was shown is kept in a table of its own, which askOn consults
 * before letting the same player ask again.
 */
#include "server/store/friends_store.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "server/store/account_row.h"
#include "server/store/sql.h"

namespace okey::server {
namespace {

// This row is separate from the request, so accept and end leave it standing: a request that was
// shown and then withdrawn still holds back the next one. There is one row per direction, holding
// the latest time.
void noteShown(SqlConnection* db, int64_t from, int64_t to, int64_t at) {
    Statement q(db,
                "INSERT INTO friend_requests_shown (from_id, to_id, at) VALUES (?, ?, ?) "
                "ON CONFLICT (from_id, to_id) DO UPDATE SET at = excluded.at");
    q.bind(1, from).bind(2, to).bind(3, at).run();
}

// The pair as the friendships table keys it.
std::pair<int64_t, int64_t> ordered(int64_t a, int64_t b) {
    // ordered(9, 4) and ordered(4, 9) both give {4, 9}. Every insert, lookup and delete of a
    // single pair has to go through here, or a row stored as (9, 4) would be missed by friends()
    // and endOn.
    return {std::min(a, b), std::max(a, b)};
}

bool friends(SqlConnection* db, int64_t a, int64_t b) {
    const auto [low, high] = ordered(a, b);
    Statement q(db, "SELECT 1 FROM friendships WHERE low_id = ? AND high_id = ?");
    q.bind(1, low).bind(2, high);
    return q.step();
}

size_t countFriends(SqlConnection* db, int64_t account) {
    // An account is the low id in some of its friendships and the high id in others, so both
    // columns are counted and added.
    Statement q(db,
                "SELECT (SELECT COUNT(*) FROM friendships WHERE low_id = ?) + "
                "(SELECT COUNT(*) FROM friendships WHERE high_id = ?)");
    q.bind(1, account).bind(2, account);
    return q.step() ? static_cast<size_t>(q.integer(0)) : 0;
}

}  // namespace

FriendsStore::FriendsStore(Database& store) : m_store(store) {}

bool FriendsStore::areFriends(int64_t a, int64_t b) {
    auto reader = m_store.reader();
    return friends(reader.db, a, b);
}

size_t FriendsStore::friendCount(int64_t account) {
    auto reader = m_store.reader();
    return countFriends(reader.db, account);
}

std::vector<Account> FriendsStore::friendsOf(int64_t account, size_t limit) {
    auto reader = m_store.reader();
    // Each pair has one row, so a friend comes out of just one branch and UNION ALL needs no
    // removal of duplicates. The limit applies after the sort, which keeps the first names of the
    // alphabet.
    Statement q(reader.db, std::string("SELECT ") + kAccountColumns +
                               " FROM accounts a JOIN ("
                               "SELECT high_id AS other FROM friendships WHERE low_id = ? "
                               "UNION ALL SELECT low_id FROM friendships WHERE high_id = ?) f "
                               "ON a.id = f.other ORDER BY a.name LIMIT ?");
    q.bind(1, account).bind(2, account).bind(3, static_cast<int64_t>(limit));
    std::vector<Account> result;
    while (q.step()) {
        result.push_back(accountAt(q));
    }
    return result;
}

std::vector<int64_t> FriendsStore::friendIds(int64_t account, size_t limit) {
    // Asked for every player after every hand, beside the writer: a friendship is told of only
    // once it is committed, so what this misses nobody has heard of yet.
    auto reader = m_store.reader();
    // The limit covers both branches together. There is no ORDER BY, so callers cannot rely on the
    // order, nor on which ids remain when there are more than `limit`.
    Statement q(reader.db,
                "SELECT high_id FROM friendships WHERE low_id = ? UNION ALL "
                "SELECT low_id FROM friendships WHERE high_id = ? LIMIT ?");
    q.bind(1, account).bind(2, account).bind(3, static_cast<int64_t>(limit));
    std::vector<int64_t> ids;
    while (q.step()) ids.push_back(q.integer(0));
    return ids;
}

FriendsStore::FriendsAndOthers FriendsStore::friendsAndOthers(int64_t account, size_t limit,
                                                              const std::vector<int64_t>& others) {
    std::string ids = "[";
    // Builds a JSON array for json_each: {7, 3} becomes "[7,3]", since the length passes 1 only
    // after the first id. An empty list gives "[]", which yields no rows.
    for (int64_t id : others) ids += (ids.size() > 1 ? "," : "") + std::to_string(id);
    ids += "]";
    auto reader = m_store.reader();
    // The sixth column tells the friends (0) from the others, the seventh orders each part.
    Statement q(reader.db, std::string("SELECT ") + kAccountColumns +
                               ", 0, a.name FROM accounts a JOIN ("
                               "SELECT high_id AS other FROM friendships WHERE low_id = ?1 "
                               "UNION ALL SELECT low_id FROM friendships WHERE high_id = ?1 "
                               "LIMIT ?2) f ON a.id = f.other "
                               "UNION ALL SELECT " +
                               kAccountColumns +
                               ", 1, j.key FROM json_each(?3) j JOIN accounts a ON a.id = j.value "
                               "ORDER BY 6, 7");
    // ?1 stands in both friendship branches and is bound once. The limit sits inside the friends'
    // subquery, so it never cuts the others.
    q.bind(1, account).bind(2, static_cast<int64_t>(limit)).bind(3, ids);
    FriendsAndOthers result;
    // integer(5) counts from 0 and is the sixth column of the SQL. It and ORDER BY 6, 7 rely on
    // kAccountColumns being five columns, so adding one there means moving all three. An account
    // that is a friend and also in `others` lands in both lists.
    while (q.step()) {
        (q.integer(5) == 0 ? result.friends : result.others).push_back(accountAt(q));
    }
    return result;
}

namespace {

// The first check that holds names the outcome, and only a call that passes all four writes
// anything. The order shows where two hold at once: a request that is both shown recently and
// waiting is told as shownRecently.
FriendsStore::Asked askOn(SqlConnection* db, int64_t from, int64_t to, int64_t at,
                          int64_t shownSince) {
    using Asked = FriendsStore::Asked;
    if (friends(db, from, to)) return Asked::alreadyFriends;
    {
        Statement theirs(db, "SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?");
        theirs.bind(1, to).bind(2, from);
        if (theirs.step()) return Asked::theyAskedFirst;
    }
    {
        // The bound is inclusive: with shownSince 1000, a showing at 1000 still blocks and one at
        // 999 does not. Only this direction is looked at.
        Statement shown(db,
                        "SELECT 1 FROM friend_requests_shown WHERE from_id = ? AND to_id = ? "
                        "AND at >= ?");
        shown.bind(1, from).bind(2, to).bind(3, shownSince);
        if (shown.step()) return Asked::shownRecently;
    }
    {
        // A request still waiting keeps its old `at`, and with it its place in the order of
        // takeUndelivered; asking twice does not move it back.
        Statement waiting(db,
                          "SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ? AND "
                          "delivered = 0");
        waiting.bind(1, from).bind(2, to);
        if (waiting.step()) return Asked::duplicate;
    }
    // A request shown before and let go (a declined box tells the server nothing) is asked
    // again: still one row, to be shown once more.
    Statement upsert(db,
                     "INSERT INTO friend_requests (from_id, to_id, at, delivered) VALUES (?, ?, "
                     "?, 0) ON CONFLICT (from_id, to_id) DO UPDATE SET at = excluded.at, "
                     "delivered = 0");
    upsert.bind(1, from).bind(2, to).bind(3, at).run();
    return Asked::stored;
}

FriendsStore::Accepted acceptOn(SqlConnection* db, int64_t requester, int64_t acceptor, int64_t at,
                                size_t maxFriends) {
    using Accepted = FriendsStore::Accepted;
    {
        // The delivered flag is not looked at, so an answer counts even if the mark from
        // delivered() has not been written yet.
        Statement q(db, "SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?");
        q.bind(1, requester).bind(2, acceptor);
        if (!q.step()) return Accepted::noRequest;
    }
    // For two who are friends already, the limits and the insert are skipped, but the leftover
    // request is still cleared and the answer is `friends`.
    if (!friends(db, requester, acceptor)) {
        // The new friendship is not counted yet, so with maxFriends 50 a player with 49 passes and
        // one with 50 does not. A full list returns before the delete, so the request stays and
        // can be accepted later.
        if (countFriends(db, requester) >= maxFriends || countFriends(db, acceptor) >= maxFriends) {
            return Accepted::listFull;
        }
        const auto [low, high] = ordered(requester, acceptor);
        Statement insert(db, "INSERT INTO friendships (low_id, high_id, since) VALUES (?, ?, ?)");
        insert.bind(1, low).bind(2, high).bind(3, at).run();
    }
    Statement drop(db,
                   "DELETE FROM friend_requests WHERE (from_id = ? AND to_id = ?) OR "
                   "(from_id = ? AND to_id = ?)");
    drop.bind(1, requester).bind(2, acceptor).bind(3, acceptor).bind(4, requester).run();
    return Accepted::friends;
}

FriendsStore::Ended endOn(SqlConnection* db, int64_t from, int64_t to) {
    const auto [low, high] = ordered(from, to);
    Statement unfriend(db, "DELETE FROM friendships WHERE low_id = ? AND high_id = ?");
    unfriend.bind(1, low).bind(2, high).run();
    // changes() speaks of the latest statement, so it has to be read before the next one runs. A
    // friendship ends whichever of the two asks, but a request is taken back only in its own
    // direction: if only `to` has asked `from`, the outcome is `nothing`.
    if (db->changes() > 0) return FriendsStore::Ended::friendship;
    Statement withdraw(db, "DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?");
    withdraw.bind(1, from).bind(2, to).run();
    return db->changes() > 0 ? FriendsStore::Ended::request : FriendsStore::Ended::nothing;
}

// What the writer's work returned, as the enum `done` hears.
template <typename Outcome>
Database::Counted toldAs(std::function<void(std::optional<Outcome>)> done) {
    // Undoes the cast to int64_t made in the jobs of ask, accept and end. The enum is deduced from
    // the type of `done`, so the job beside it must return that same enum's value. An empty `done`
    // is allowed, and a failed write arrives as nullopt.
    return [done = std::move(done)](std::optional<int64_t> outcome) {
        if (!done) return;
        if (!outcome) return done(std::nullopt);
        done(static_cast<Outcome>(*outcome));
    };
}

}  // namespace

void FriendsStore::ask(int64_t from, int64_t to, int64_t at, int64_t shownSince,
                       std::function<void(std::optional<Asked>)> done) {
    m_store.postCounted(
        [=](SqlConnection* db) {
            return static_cast<int64_t>(askOn(db, from, to, at, shownSince));
        },
        toldAs(std::move(done)));
}

// With the writer's next commit; a request asked meanwhile writes the queue before it looks.
void FriendsStore::delivered(int64_t from, int64_t to, int64_t at) {
    m_store.post([from, to, at](SqlConnection* db) {
        // If the request was accepted or withdrawn in the meantime, this matches no row, yet the
        // showing is still noted below.
        Statement q(db, "UPDATE friend_requests SET delivered = 1 WHERE from_id = ? AND to_id = ?");
        q.bind(1, from).bind(2, to).run();
        noteShown(db, from, to, at);
    });
}

// Read beside the writer and marked shown with its next commit (a request asked meanwhile
// writes the queue before it looks).
std::vector<Account> FriendsStore::takeUndelivered(int64_t to, size_t limit, int64_t at) {
    std::vector<Account> askers;
    {
        auto reader = m_store.reader();
        Statement q(reader.db, std::string("SELECT ") + kAccountColumns +
                                   " FROM friend_requests r JOIN accounts a ON a.id = r.from_id "
                                   "WHERE r.to_id = ? AND r.delivered = 0 ORDER BY r.at, "
                                   "r.from_id LIMIT ?");
        q.bind(1, to).bind(2, static_cast<int64_t>(limit));
        while (q.step()) {
            askers.push_back(accountAt(q));
        }
    }
    // Nobody waiting means nothing to mark, so no job is posted.
    if (askers.empty()) return askers;
    std::vector<int64_t> from;
    for (const auto& asker : askers) from.push_back(asker.id);
    // The job holds its own list of ids because `askers` is returned to the caller. Only the
    // requests returned are marked: with limit 2 and three waiting, the third stays undelivered
    // for the next call.
    m_store.post([from, to, at](SqlConnection* db) {
        Statement mark(db,
                       "UPDATE friend_requests SET delivered = 1 WHERE from_id = ? AND to_id = ?");
        for (int64_t asker : from) {
            // One statement serves all the askers, so it is reset before it is bound again.
            mark.reset();
            mark.bind(1, asker).bind(2, to).run();
            noteShown(db, asker, to, at);
        }
    });
    return askers;
}

void FriendsStore::accept(int64_t requester, int64_t acceptor, int64_t at, size_t maxFriends,
                          std::function<void(std::optional<Accepted>)> done) {
    m_store.postCounted(
        [=](SqlConnection* db) {
            return static_cast<int64_t>(acceptOn(db, requester, acceptor, at, maxFriends));
        },
        toldAs(std::move(done)));
}

void FriendsStore::end(int64_t from, int64_t to, std::function<void(std::optional<Ended>)> done) {
    m_store.postCounted(
        [=](SqlConnection* db) { return static_cast<int64_t>(endOn(db, from, to)); },
        toldAs(std::move(done)));
}

}  // namespace okey::server
