#pragma once

#include <cstddef>
#include <cstdint>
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

    enum class Asked {
        stored,          // a new request (or one shown before, asked again): deliver it
        duplicate,       // the same request waits undelivered already
        theyAskedFirst,  // the asked player has asked the asker: accepting it is the answer
        alreadyFriends,
        shownRecently,  // his request reached the asked player's screen at `shownSince` or later
    };
    Asked ask(int64_t from, int64_t to, int64_t at, int64_t shownSince);
    // The request reached the asked player's screen at `at`.
    void delivered(int64_t from, int64_t to, int64_t at);
    // Requests to `to` not delivered yet, oldest first, marked delivered (shown at `at`): the
    // askers.
    std::vector<Account> takeUndelivered(int64_t to, size_t limit, int64_t at);

    enum class Accepted { friends, noRequest, listFull };
    // Only a waiting request from `requester` to `acceptor` makes them friends; the requests
    // between the two go away with it.
    Accepted accept(int64_t requester, int64_t acceptor, int64_t at, size_t maxFriends);
    // Ends the friendship; false when there was none.
    bool unfriend(int64_t a, int64_t b);
    // Takes back a request not answered yet; false when there was none.
    bool withdraw(int64_t from, int64_t to);

  private:
    Database& m_store;
};

}  // namespace okey::server
