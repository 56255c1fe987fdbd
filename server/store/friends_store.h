#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "server/store/database.h"

namespace okey::server {

// Friendships and friend requests. A friendship is one row per pair, so it is symmetric by
// construction; a request is one row per asker and asked, so asking twice is one request.
// Shares the store's connection and lock; times are the caller's clock, in Unix seconds.
class FriendsStore {
  public:
    explicit FriendsStore(Database& store);

    bool areFriends(int64_t a, int64_t b);
    size_t friendCount(int64_t account);
    // The friends with their names and chips, by name; at most `limit`.
    std::vector<Account> friendsOf(int64_t account, size_t limit);
    std::vector<int64_t> friendIds(int64_t account, size_t limit);
    // His friends (at most `limit`, by name) and the accounts of `others` (in their order,
    // unknown ones left out), in one query.
    struct FriendsAndOthers {
        std::vector<Account> friends;
        std::vector<Account> others;
    };
    FriendsAndOthers friendsAndOthers(int64_t account, size_t limit,
                                      const std::vector<int64_t>& others);

    // The writes below go through the store's writer: each decides on the writer's connection,
    // in the transaction that writes it, and `done` hears what it came to once that is in the
    // file, or nothing when the write failed (and then nothing changed). `done` runs on the
    // writer's thread, as Database::Counted does.
    enum class Asked {
        stored,          // a new request (or one shown before, asked again): deliver it
        duplicate,       // the same request waits undelivered already
        theyAskedFirst,  // the asked player has asked the asker: accepting it is the answer
        alreadyFriends,
        shownRecently,  // his request reached the asked player's screen at `shownSince` or later
    };
    void ask(int64_t from, int64_t to, int64_t at, int64_t shownSince,
             std::function<void(std::optional<Asked>)> done);
    // The request reached the asked player's screen at `at`.
    void delivered(int64_t from, int64_t to, int64_t at);
    // Requests to `to` not delivered yet, oldest first, marked delivered (shown at `at`): the
    // askers.
    std::vector<Account> takeUndelivered(int64_t to, size_t limit, int64_t at);

    enum class Accepted { friends, noRequest, listFull };
    // Only a waiting request from `requester` to `acceptor` makes them friends; the requests
    // between the two go away with it.
    void accept(int64_t requester, int64_t acceptor, int64_t at, size_t maxFriends,
                std::function<void(std::optional<Accepted>)> done);
    // Ends the friendship of the two, or else takes back the request `from` made to `to` and
    // they have not answered yet.
    enum class Ended { friendship, request, nothing };
    void end(int64_t from, int64_t to, std::function<void(std::optional<Ended>)> done);

  private:
    Database& m_store;
};

}  // namespace okey::server
