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

// ["dlist"]: whom a seated player may invite to his table: his friends online and at no table
// first, then the other players in the lobby of the table's room, as many as the panel's rows.
void Social::listCandidates(const SocialAsker& asker) {
    const int64_t me = asker.account.id;
    const auto table = m_hub.seatedTable(me);
    if (!table) return;
    // Twice the rows of the lobby: when his idle friends leave rows over, they are all listed,
    // and fewer of them than the rows are among the lobby's, so the rest still fills the rows.
    const auto lobby = m_hub.idleInRoom(table->settings().room, 2 * kCandidateRows, {me});
    auto known = m_friends.friendsAndOthers(me, kMaxFriends, lobby);
    std::vector<int64_t> friendIds;
    for (const auto& f : known.friends) friendIds.push_back(f.id);
    const auto idle = m_hub.invitableAmong(friendIds);
    const std::set<int64_t> idleFriends(idle.begin(), idle.end());
    std::vector<Account> listed;
    for (auto& f : known.friends) {
        if (listed.size() < kCandidateRows && idleFriends.contains(f.id)) {
            listed.push_back(std::move(f));
        }
    }
    std::set<int64_t> ids;
    for (const auto& a : listed) ids.insert(a.id);
    for (auto& other : known.others) {
        if (listed.size() < kCandidateRows && !ids.contains(other.id)) {
            listed.push_back(std::move(other));
        }
    }
    for (const auto& a : listed) ids.insert(a.id);
    asker.offered = std::move(ids);
    asker.peer.send(wire::inviteCandidates(listed));
}

// {"dav":playerid}: reaches a player that the inviter's last list offered him, only while he
// is online and at no table, at most once a minute whoever invites him, and never when he
// muted the inviter; an inviter sends ten a minute at most. A refused one is dropped silently.
void Social::invite(const SocialAsker& asker, const Request& request) {
    const int64_t me = asker.account.id;
    const int64_t them = readInteger(request.value, "dav");
    // Without the list, any id would do: one player could ring the whole lobby.
    if (them == me || !asker.offered.contains(them)) return;
    const auto table = m_hub.seatedTable(me);
    if (!table || m_chat.mutes(them, me)) return;
    // Idle here, or online on another node, which checks at the invitation's arrival.
    if (!m_hub.isIdle(them) && (m_hub.sessionOf(them) || !m_hub.isOnline(them))) return;
    const auto& clock = m_hub.clock();
    if (!allowedByCount(m_hub.bus(), "invite-from:" + std::to_string(me), kInvitationsPerMinute,
                        std::chrono::minutes(1), clock) ||
        !allowedByCount(m_hub.bus(), "invite-to:" + std::to_string(them), 1, kInvitationGap,
                        clock)) {
        serverMetrics().refused("invitations").add();
        return;
    }
    m_hub.sendToIdle(them, wire::invitation(table->summary(), asker.account));
}

}  // namespace okey::server
