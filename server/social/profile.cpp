#include <algorithm>

#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/protocol/player_text.h"
#include "server/protocol/wire.h"
#include "server/social/limits.h"
#include "server/social/social.h"
#include "server/table/table.h"

namespace okey::server {

using namespace social_limits;

namespace {

constexpr const char* kUnmuted = "Susturma kaldırıldı.";
constexpr const char* kMutesFull = "Daha fazla oyuncuyu susturamazsın.";
constexpr const char* kTooManyReports = "Bir saatte en fazla 3 şikâyet gönderebilirsin.";

// Thousands grouped with dots, as Turkish numbers are written.
std::string groupedNumber(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (auto at = static_cast<ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<size_t>(at), ".");
    }
    return n < 0 ? "-" + digits : digits;
}

}  // namespace

// {"ps":playerid}: the player's statistics, and what the panel may offer him: friendship and
// mute ("co"), or ending the friendship ("cox"); "sus" when he is muted already.
void Social::showStats(const SocialAsker& asker, const Request& request) {
    const int64_t me = asker.account.id;
    const int64_t them = readInteger(request.value, "ps");
    const auto profile = m_profiles.profile(them);
    if (!profile) throw BadRequest("no such player");
    asker.viewed = them;
    const Account& who = profile->account;
    wire::StatsEntry stats;
    stats.pid = them;
    stats.won = profile->won;
    stats.lost = profile->lost;
    stats.maxWin = profile->maxWin;
    stats.maxChips = std::max(profile->maxChips, who.chips);
    if (!who.bot) stats.standing = "Sıra: " + groupedNumber(m_db.rankOf(them));
    // Someone online now is seen now.
    stats.lastSeen = wire::turkeyTime(m_hub.isOnline(them) ? now() : profile->lastSeen);
    asker.peer.send(wire::stats(stats));
    if (them == me || who.bot) return;
    if (m_friends.areFriends(me, them)) {
        asker.peer.send(wire::com("cox"));
        return;
    }
    asker.peer.send(wire::com("co"));
    if (m_chat.mutes(me, them)) asker.peer.send(wire::com("sus"));
}

// {"goz":tableid}: who sits at a table of the list.
void Social::showPlaces(const SocialAsker& asker, const Request& request) {
    if (auto table = m_hub.findTable(readInteger(request.value, "goz"))) {
        table->tellPlaces(asker.self);
    }
}

// ["sus"]: the player of the last profile viewed is muted, or heard again.
void Social::toggleMute(const SocialAsker& asker) {
    const int64_t me = asker.account.id;
    const int64_t them = asker.viewed;
    if (them == 0 || them == me) return;
    m_chat.toggleMute(
        me, them, now(), kMaxMutes,
        asker.reply.later([this, me, them](Peer& peer, std::optional<ChatStore::Muting> muting) {
            if (!muting) return peer.send(wire::toast(kNotWrittenToast));
            switch (*muting) {
                case ChatStore::Muting::muted:
                    noteMute(me, them, true);
                    peer.send(wire::com("sus"));
                    return;
                case ChatStore::Muting::unmuted:
                    noteMute(me, them, false);
                    peer.send(wire::toast(kUnmuted));
                    return;
                case ChatStore::Muting::full:
                    peer.send(wire::toast(kMutesFull));
                    return;
            }
        }));
}

// {"report":"text"}: a complaint about the player of the last profile viewed.
void Social::reportPlayer(const SocialAsker& asker, const Request& request) {
    if (!request.value.is_string()) throw BadRequest("report is a text");
    const int64_t me = asker.account.id;
    const int64_t them = asker.viewed;
    if (them == 0 || them == me) return;
    const std::string text = tidyLine(request.value.as_string(), kReportLength);
    if (text.empty()) return;
    const int64_t at = now();
    const Complaint complaint{0, at, me, them, text};
    m_complaints.file(complaint, at - 3600 + 1, kComplaintsPerHour,
                      asker.reply.later([](Peer& peer, std::optional<int64_t> filed) {
                          if (!filed) return peer.send(wire::toast(kNotWrittenToast));
                          if (*filed == 0) peer.send(wire::toast(kTooManyReports));
                      }));
}

}  // namespace okey::server
