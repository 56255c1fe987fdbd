#include "server/cluster/bus.h"
#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/metrics/server_metrics.h"
#include "server/protocol/wire.h"
#include "server/social/limits.h"
#include "server/social/social.h"
#include "server/table/table.h"

namespace okey::server {

using namespace social_limits;

namespace {

constexpr const char* kListFull = "Arkadaş listesi dolu.";

}  // namespace

// ["freq"]: asks the player of the last profile viewed.
void Social::askFriendship(const SocialAsker& asker) {
    const int64_t me = asker.account.id;
    const int64_t them = asker.viewed;
    if (them == 0 || them == me) return;
    const auto target = m_db.account(them);
    if (!target || target->bot) return;
    if (m_profiles.wins(me) < m_hub.options().friendRequestWins) {
        asker.peer.send(wire::com("gc10"));
        return;
    }
    if (!allowedByCount(m_hub.bus(), "freq:" + std::to_string(me), 1, kRequestGap, m_hub.clock())) {
        serverMetrics().refused("friend_requests").add();
        asker.peer.send(wire::com("ftx"));
        return;
    }
    // Whoever muted him hears nothing from him, requests included; he is answered as ever,
    // so he cannot tell.
    if (m_chat.mutes(them, me)) {
        asker.peer.send(wire::com("freq"));
        return;
    }
    // Answered, and shown to him, once the request is in the file.
    const int64_t at = now();
    const Account account = asker.account;
    const Reply reply = asker.reply;
    m_friends.ask(me, them, at, at - kRequestShownAgainAfter,
                  reply.later([this, account, them, at, reply](
                                  Peer& peer, std::optional<FriendsStore::Asked> asked) {
                      if (!asked) return peer.send(wire::toast(kNotWrittenToast));
                      switch (*asked) {
                          case FriendsStore::Asked::alreadyFriends:
                              return;
                          case FriendsStore::Asked::theyAskedFirst:
                              // Both want it: asking is accepting his request.
                              return befriend(them, account.id, reply);
                          case FriendsStore::Asked::duplicate:
                          case FriendsStore::Asked::shownRecently:
                              peer.send(wire::com("freq"));
                              return;
                          case FriendsStore::Asked::stored:
                              break;
                      }
                      peer.send(wire::com("freq"));
                      // Offline, he finds it at his next login.
                      if (m_hub.sendTo(them, wire::friendRequest(account))) {
                          m_friends.delivered(account.id, them, at);
                      }
                  }));
}

// ["frex"]: ends the friendship with the player of the last profile viewed, or takes back a
// request to him not answered yet; either once it is in the file.
void Social::endFriendship(const SocialAsker& asker) {
    const int64_t me = asker.account.id;
    const int64_t them = asker.viewed;
    if (them == 0 || them == me) return;
    m_friends.end(
        me, them,
        asker.reply.later([this, me, them](Peer& peer, std::optional<FriendsStore::Ended> ended) {
            if (!ended) return peer.send(wire::toast(kNotWrittenToast));
            switch (*ended) {
                case FriendsStore::Ended::friendship: {
                    std::lock_guard presence(m_presence);
                    m_chat.dropLines(me, them);
                    peer.send(wire::friendRemoved(them));
                    peer.send(wire::com("frex"));
                    m_hub.sendTo(them, wire::friendRemoved(me));
                    return;
                }
                case FriendsStore::Ended::request:
                    peer.send(wire::com("frex"));
                    return;
                case FriendsStore::Ended::nothing:
                    return;
            }
        }));
}

// {"add":"playerid"}: the request box was accepted.
void Social::acceptFriendship(const SocialAsker& asker, const Request& request) {
    const int64_t requester = readInteger(request.value, "add");
    if (requester == asker.account.id) return;
    befriend(requester, asker.account.id, asker.reply);
}

void Social::befriend(int64_t requester, int64_t me, const Reply& reply) {
    m_friends.accept(
        requester, me, now(), kMaxFriends,
        reply.later([this, requester, me](Peer& peer, std::optional<FriendsStore::Accepted> made) {
            if (!made) return peer.send(wire::toast(kNotWrittenToast));
            switch (*made) {
                case FriendsStore::Accepted::noRequest:
                    return;
                case FriendsStore::Accepted::listFull:
                    peer.send(wire::toast(kListFull));
                    return;
                case FriendsStore::Accepted::friends:
                    introduceFriends(requester, me, peer);
                    return;
            }
        }));
}

void Social::introduceFriends(int64_t requester, int64_t me, Peer& acceptor) {
    std::lock_guard presence(m_presence);
    const auto people = m_profiles.summaries({requester, me});
    if (people.size() != 2) return;
    const auto where = m_hub.whereabouts({requester, me});
    // Each gets the other as a new entry of his list, shown online (the acceptor is, he is
    // answering) and at his table when he sits at one.
    auto introduce = [](auto&& send, const Account& other, const Hub::Whereabouts& at) {
        send(wire::friends({other}));
        if (at.online()) send(wire::friendOnline(other.id));
        if (at.seatedAt) send(seatedFrame(other.id, at.seatedAt->settings()));
    };
    acceptor.send(wire::com("frez"));
    introduce([&](std::string frame) { acceptor.send(std::move(frame)); }, people[0], where[0]);
    // The asker may be on another node: what he hears goes there.
    if (m_hub.sendTo(where[0], wire::requestAccepted(people[1].name))) {
        introduce([&](const std::string& frame) { m_hub.sendTo(where[0], frame); }, people[1],
                  where[1]);
    }
}

}  // namespace okey::server
