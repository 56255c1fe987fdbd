/*
 * Takes chat lines from a player to his table or to one friend, and keeps the in-memory index of
 * who muted whom. Both chat paths pass the same gates, the rate limit first and the staff's
 * silence second, before a line goes anywhere. The index is two maps that mirror each other under
 * m_mutex: filled when a viewer comes online, changed as he mutes or unmutes, emptied when he
 * goes.
 */
#include <algorithm>

#include "server/cluster/bus.h"
#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/metrics/server_metrics.h"
#include "server/protocol/player_text.h"
#include "server/protocol/wire.h"
#include "server/social/limits.h"
#include "server/social/social.h"
#include "server/staff/staff.h"
#include "server/table/table.h"

namespace okey::server {

using namespace social_limits;

namespace {

constexpr const char* kTooFast = "Çok hızlı yazıyorsun, biraz bekle.";
constexpr const char* kNotAFriend = "Bu oyuncu arkadaş listende değil.";
constexpr const char* kNotKept = "Mesajın iletilemedi, lütfen tekrar deneyin.";

}  // namespace

// The table relays the line to everyone there (table.cpp); the limit per player is kept here,
// beside the friend chat's, since one player writes both.
void Social::tableChat(const SocialAsker& asker, const Request& request) {
    if (!asker.table) return;
    // Only "chat" spends the allowance; "sohbet", which request() also routes here, goes straight
    // to the table.
    if (request.name == "chat") {
        if (!allowLine(asker)) return;
        // A muted player's line reaches nobody; he is told until when.
        if (m_hub.staff().silenced(asker.peer, asker.account.id)) return;
    }
    asker.table->request(asker.account.id, request);
}

// {"fchat":"text","fid":playerid}
void Social::friendChat(const SocialAsker& asker, const Request& request) {
    if (!request.value.is_string()) throw BadRequest("fchat is a text");
    const int64_t me = asker.account.id;
    const int64_t friendId = readInteger(member(request.message, "fid"), "fid");
    if (!m_friends.areFriends(me, friendId)) throw BadRequest("not a friend", kNotAFriend);
    // Counted after the friendship check, so a refused recipient costs no allowance, but before
    // the silence check and the tidying, so a silenced or empty line does.
    if (!allowLine(asker)) return;
    if (m_hub.staff().silenced(asker.peer, me)) return;
    const std::string line = tidyLine(request.value.as_string(), kChatLineLength);
    if (line.empty()) return;
    // The writer sees his line once the server has it (kept for a friend offline: once it is
    // in the file); whoever muted him never does.
    if (m_chat.mutes(friendId, me)) return asker.peer.send(wire::friendChat(line, friendId, true));
    if (m_hub.sendTo(friendId, wire::friendChat(line, me, false))) {
        asker.peer.send(wire::friendChat(line, friendId, true));
    } else {
        // The callback runs after this function has returned, so it holds its own copies of the
        // line and the id.
        m_chat.keepLine(
            me, friendId, line, now(), kKeptLinesPerPair,
            asker.reply.later([line, friendId](Peer& peer, bool written) {
                peer.send(written ? wire::friendChat(line, friendId, true) : wire::toast(kNotKept));
            }));
    }
}

// Two counters share one window length. Of seven quick lines, five pass, the sixth is refused with
// a notice, and the seventh is refused without one because the notice's own count of 1 is spent.
bool Social::allowLine(const SocialAsker& asker) {
    const std::string id = std::to_string(asker.account.id);
    Bus& bus = m_hub.bus();
    if (allowedByCount(bus, "line:" + id, kLinesPerBurst, kBurst, m_hub.clock())) return true;
    serverMetrics().refused("chat").add();
    if (allowedByCount(bus, "line-notice:" + id, 1, kBurst, m_hub.clock())) {
        asker.peer.send(wire::toast(kTooFast));
    }
    return false;
}

// Returns a copy, so the caller can walk it without the lock.
std::vector<int64_t> Social::mutedBy(int64_t sender) const {
    std::lock_guard lock(m_mutex);
    auto it = m_deafTo.find(sender);
    return it == m_deafTo.end() ? std::vector<int64_t>{} : it->second;
}

// Must be called without m_mutex: noteMute() takes it for each sender.
void Social::loadMutes(int64_t viewer) {
    for (int64_t sender : m_chat.mutedBy(viewer, kMaxMutes)) noteMute(viewer, sender, true);
}

void Social::noteMute(int64_t viewer, int64_t sender, bool muted) {
    std::lock_guard lock(m_mutex);
    auto& mine = m_mutes[viewer];
    auto& deaf = m_deafTo[sender];
    // The set decides whether anything changed, so a repeated mute cannot list the viewer twice.
    // Inserting at upper_bound keeps the order: viewer 5 into {3, 9} gives {3, 5, 9}.
    if (muted && mine.insert(sender).second) {
        deaf.insert(std::upper_bound(deaf.begin(), deaf.end(), viewer), viewer);
    } else if (!muted && mine.erase(sender) > 0) {
        std::erase(deaf, viewer);
    }
    // The [] look-ups above create missing entries, even for an unmute that changes nothing; empty
    // ones are dropped here.
    if (deaf.empty()) m_deafTo.erase(sender);
    if (mine.empty()) m_mutes.erase(viewer);
}

void Social::forgetMutes(int64_t viewer) {
    std::lock_guard lock(m_mutex);
    auto it = m_mutes.find(viewer);
    if (it == m_mutes.end()) return;
    for (int64_t sender : it->second) {
        auto deaf = m_deafTo.find(sender);
        if (deaf == m_deafTo.end()) continue;
        std::erase(deaf->second, viewer);
        if (deaf->second.empty()) m_deafTo.erase(deaf);
    }
    // Erased last, since the loop walks this entry's set.
    m_mutes.erase(it);
}

}  // namespace okey::server
