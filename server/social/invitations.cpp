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
    std::vector<int64_t> ids = m_hub.invitableAmong(m_friends.friendIds(me, kMaxFriends));
    if (ids.size() > kCandidateRows) ids.resize(kCandidateRows);
    std::set<int64_t> listed(ids.begin(), ids.end());
    listed.insert(me);
    for (int64_t other :
         m_hub.idleInRoom(table->settings().room, kCandidateRows - ids.size(), listed)) {
        ids.push_back(other);
    }
    asker.offered = std::set<int64_t>(ids.begin(), ids.end());
    asker.peer.send(wire::inviteCandidates(m_profiles.summaries(ids)));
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
