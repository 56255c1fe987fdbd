#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "server/lobby/reply.h"
#include "server/protocol/request.h"
#include "server/store/chat_store.h"
#include "server/store/complaint_store.h"
#include "server/store/friends_store.h"
#include "server/store/profile_store.h"
#include "server/table/member.h"

namespace okey::server {

class ClientSession;
class Hub;
class Table;
struct TableSettings;

// A logged-in player asking something of the social side, as his session holds him. Used on
// the session's strand only, for the length of one request.
struct SocialAsker {
    Peer& peer;
    std::weak_ptr<Peer> self;  // the same connection, for answers that come later
    const Account& account;
    int64_t& viewed;  // the player of his last {"ps":...}: ["freq"], ["frex"], ["sus"], report
    const std::shared_ptr<Table>& table;  // where his connection is, seated or watching
    std::set<int64_t>& offered;  // the players his last ["dlist"] listed: the ones he may invite
    Reply reply;                 // for answers that follow the store's commit
};

// Friends, friend requests and presence, table and friend chat, invitations and player
// profiles. Called from the sessions' and the tables' strands: what it keeps itself (who muted
// whom among the players online) is under its own lock, held only for look-ups; everything else
// is in the store or the hub, and its limits count on the hub's bus.
class Social {
  public:
    Social(Hub& hub, Database& db);

    // Binds the account to `session` and returns the session that held it before, which the
    // caller displaces. An account's first connection tells his online friends he is here.
    std::shared_ptr<ClientSession> cameOnline(const std::shared_ptr<ClientSession>& session,
                                              const Account& account);
    // What a player learns once logged in: his friends, who of them is online and at which
    // table, the friend chat lines and the friend requests that waited for him.
    void welcome(Peer& to, int64_t account);
    // `session` closed; when it held the account, his friends learn he has gone.
    void wentOffline(int64_t account, const ClientSession* session);
    // He logged in on another node: his session here lets him go, and his friends hear nothing.
    void displacedElsewhere(int64_t account);
    // A table's seating changed (its strand): his friends learn where he sits.
    void seatingChanged(int64_t account, const TableSettings& table, bool seated);
    // A table's hand ended (its strand): the statistics, and every player's chips to his
    // friends.
    void handEnded(const std::vector<HandRecord>& players);
    // The player's balance is `chips` now: his online friends hear it ("fscore").
    void chipsChanged(int64_t account, int64_t chips);
    // The players online who muted `sender`; sorted.
    std::vector<int64_t> mutedBy(int64_t sender) const;

    // Whether `account` may be called `name` now that no other name reads the same; when so,
    // the name is his (the caller renames the account).
    bool claimName(int64_t account, const std::string& name);
    // Through the store's writer (ProfileStore::rename); `done` runs on the writer's thread.
    void rename(int64_t account, const std::string& name, Database::Counted done);

    // Handles one of the social requests; false for any other request.
    bool request(const SocialAsker& asker, const Request& request);

  private:
    // friends.cpp
    void askFriendship(const SocialAsker& asker);
    void endFriendship(const SocialAsker& asker);
    void acceptFriendship(const SocialAsker& asker, const Request& request);
    // Makes the two friends when `requester` asked `acceptor`, and once that is in the file
    // shows each the other; `reply` is the acceptor's.
    void befriend(int64_t requester, int64_t acceptor, const Reply& reply);
    // Each of the two new friends gets the other as a new entry of his list (on the
    // acceptor's strand).
    void introduceFriends(int64_t requester, int64_t acceptor, Peer& to);
    // To every online friend of `account`.
    void tellFriends(int64_t account, const std::string& frame);
    // "ijg": `account` sits at `table`.
    static std::string seatedFrame(int64_t account, const TableSettings& table);

    // chat.cpp
    void tableChat(const SocialAsker& asker, const Request& request);
    void friendChat(const SocialAsker& asker, const Request& request);
    // Whether the player may send one more chat line now; the first refused line of a burst
    // gets a notice.
    bool allowLine(const SocialAsker& asker);
    void loadMutes(int64_t viewer);
    void noteMute(int64_t viewer, int64_t sender, bool muted);
    void forgetMutes(int64_t viewer);

    // invitations.cpp
    void listCandidates(const SocialAsker& asker);
    void invite(const SocialAsker& asker, const Request& request);

    // profile.cpp
    void showStats(const SocialAsker& asker, const Request& request);
    void showPlaces(const SocialAsker& asker, const Request& request);
    void toggleMute(const SocialAsker& asker);
    void reportPlayer(const SocialAsker& asker, const Request& request);

    int64_t now() const;

    Hub& m_hub;
    Database& m_db;
    FriendsStore m_friends;
    ChatStore m_chat;
    ProfileStore m_profiles;
    ComplaintStore m_complaints;

    // Held while a player's presence changes and his friends are told (online, offline, sat
    // down, stood up, a new friendship), so they hear it in the order it happened.
    std::mutex m_presence;

    mutable std::mutex m_mutex;
    std::map<int64_t, std::set<int64_t>> m_mutes;      // online viewer -> whom he muted
    std::map<int64_t, std::vector<int64_t>> m_deafTo;  // muted player -> online viewers, sorted
};

}  // namespace okey::server
