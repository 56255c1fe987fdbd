/*
 * Serves the staff panel and enforces its sanctions on players. A login passes through admit()
 * first, then loggedIn() stores an entry per session in m_open, which loggedOut() takes out again
 * to write the logout. Panel requests enter at request(), which turns away non-staff before it
 * reads anything, and forms with an action go on to act() and from there to lookUp() or
 * sanction(). Sanctions and the complaint list are answered from callbacks that run once the store
 * reports on the write. m_mutex guards m_open and m_refusalLines, and no store call or send is
 * made while it is held.
 */
#include "server/staff/staff.h"

#include <algorithm>
#include <set>

#include "server/clock.h"
#include "server/extras/extras.h"
#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/log.h"
#include "server/protocol/wire.h"

namespace okey::server {
namespace {

// The panel's lists and the look-ups, bounded.
constexpr size_t kLastLogins = 10;
constexpr size_t kComplaintsListed = 100;
constexpr int64_t kWaitingCountedUpTo = 10000;
constexpr size_t kSameAccountsListed = 50;
constexpr size_t kFriendsListed = 500;
// A sanction lasts at most ten years.
constexpr int64_t kMostDays = 3650;
// A client that sends admin requests without being staff gets a few log lines an hour, not a
// line for every frame of a flood.
constexpr size_t kRefusalLinesPerHour = 20;
// After a ban, no new account from the addresses the banned account used, for this long.
constexpr int64_t kNewAccountsHeldBackSeconds = 24 * 3600;

// Shown to the staff member as toasts, hence in Turkish; the audit trail and the log get English
// wording instead.
constexpr const char* kBadId = "Oyuncu numarası bir tam sayı olmalı.";
constexpr const char* kNoSuchPlayer = "Bu numarada bir oyuncu yok.";
// The limit is spelled out here and again in the audit outcome in act(), so both texts have to
// follow a change of kMostDays.
constexpr const char* kBadDays = "Gün sayısı 1 ile 3650 arasında bir tam sayı olmalı.";
constexpr const char* kStaffTarget = "Yetkili bir hesaba yaptırım uygulanamaz.";
constexpr const char* kBotTarget = "Botlara yaptırım uygulanamaz.";

// The action numbers of the panel's selector.
enum Action : int64_t {
    // The client sends these numbers, so they can't be renumbered on this side alone. The order
    // matters too: act() accepts the range from kLookUp to kLift, and treats everything from kMute
    // to kSuspend as needing a day count.
    kLookUp = 0,
    kSamePerson = 1,
    kMute = 2,
    kBanSwearing = 3,
    kBanCheating = 4,
    kWarn = 5,
    kSuspend = 6,
    kLift = 7,
};

// The words for the audit trail and the log. act() refuses numbers outside the enum before it asks
// for a name, so the default is not reached from there.
const char* actionName(int64_t action) {
    switch (action) {
        case kLookUp:
            return "look up";
        case kSamePerson:
            return "same person and friends";
        case kMute:
            return "mute";
        case kBanSwearing:
            return "ban for swearing";
        case kBanCheating:
            return "ban for cheating";
        case kWarn:
            return "warn";
        case kSuspend:
            return "suspend";
        case kLift:
            return "lift sanctions";
        default:
            return "unknown";
    }
}

// For the actions from kMute to kSuspend only. kSuspend is served by the default, and kLift would
// come out as a suspension as well, which is why sanction() deals with a lift and returns before
// calling this.
SanctionKind kindOf(int64_t action) {
    switch (action) {
        case kMute:
            return SanctionKind::mute;
        case kBanSwearing:
            return SanctionKind::banSwearing;
        case kBanCheating:
            return SanctionKind::banCheating;
        case kWarn:
            return SanctionKind::warning;
        default:
            return SanctionKind::suspension;
    }
}

// The day count is used for mutes, bans and suspensions and ignored for the rest: action 2 with 7
// days gives "Oyuncu 7 gün susturuldu.", while a warning reads the same whatever its days. The
// default is the text for a lift.
std::string confirmation(int64_t action, int64_t days) {
    const std::string span = std::to_string(days) + " gün";
    switch (action) {
        case kMute:
            return "Oyuncu " + span + " susturuldu.";
        case kBanSwearing:
        case kBanCheating:
            return "Oyuncu " + span + " yasaklandı.";
        case kWarn:
            return "Oyuncu uyarıldı.";
        case kSuspend:
            return "Oyuncunun hesabı " + span + " askıya alındı.";
        default:
            return "Oyuncunun yaptırımları kaldırıldı.";
    }
}

// What a refused request asked for, for the log: never the text it carried.
std::string shapeOf(const boost::json::value& v) {
    // Integers are harmless to repeat, texts are not: 1 is logged as "1", [2, 42, 7] as "action
    // 2", and a string other than "b" just as "a text".
    if (v.is_int64()) return std::to_string(v.as_int64());
    if (v.is_string()) return v.as_string() == "b" ? "\"b\"" : "a text";
    if (v.is_array()) {
        const auto& a = v.as_array();
        // The check for an empty list has to come first, since a[0] may not be read without an
        // element there.
        if (!a.empty() && a[0].is_int64()) return "action " + std::to_string(a[0].as_int64());
        return "a list";
    }
    return "another value";
}

}  // namespace

// The hour given to m_refusalLines is the period in which kRefusalLinesPerHour lines are allowed,
// so the two belong together.
Staff::Staff(Hub& hub, Database& db)
    : m_hub(hub),
      m_store(db),
      m_complaints(db),
      m_profiles(db),
      m_friends(db),
      m_refusalLines(std::chrono::hours(1)) {}

int64_t Staff::now() const {
    return m_hub.clock().unixSeconds();
}

// A bot is never staff, even if its id is on the list. A socialId of 0 means the account has none,
// so it is not looked up; otherwise a 0 in the settings would make staff of every account without
// a social login.
bool Staff::isStaff(const Account& account) const {
    if (account.bot) return false;
    const Options& options = m_hub.options();
    return options.staffPlayers.contains(account.id) ||
           (account.socialId != 0 && options.staffSocialIds.contains(account.socialId));
}

bool Staff::admit(Peer& to, const Account& account) {
    // Looking at the first sanction alone is enough because of the order inForce() returns. With a
    // mute and a ban both running, the ban is in front and the login is refused; with just a mute,
    // the player gets in and loggedIn() reminds him of it.
    const auto sanctions = m_store.inForce(account.id, now());
    // The ones that keep him out come first.
    if (sanctions.empty() || !blocksLogin(sanctions.front().kind)) return true;
    const Sanction& s = sanctions.front();
    to.send(wire::sanctionNotice(static_cast<int>(s.kind), s.until));
    logLine("staff: player " + std::to_string(account.id) + " is kept out until " +
            wire::turkeyTime(s.until));
    return false;
}

// The period slides with the clock: the store is asked about bans from the last 86400 seconds, so
// the hold ends by itself and nothing has to be cleared.
bool Staff::admitsNewAccount(const std::string& address) {
    return !m_store.bannedFromAddress(address, now() - kNewAccountsHeldBackSeconds);
}

void Staff::loggedIn(Peer& to, const ClientSession* session, const Account& account,
                     const std::string& address, const std::string& device) {
    // One reading of the clock serves the login record, the open entry and the sanction checks, so
    // the time stored and the time counted from m_open start at the same second.
    const int64_t at = now();
    const int64_t login = m_store.recordLogin(account.id, at, address, device);
    {
        // The record is written before the lock is taken, because its number goes into the entry
        // and loggedOut() needs that number to close the right record.
        std::lock_guard lock(m_mutex);
        m_open[session] = OpenLogin{account.id, account.socialId != 0, login, at};
    }
    if (isStaff(account)) to.send(wire::com("adm"));
    if (auto until = m_store.mutedUntil(account.id, at)) {
        to.send(wire::sanctionNotice(static_cast<int>(SanctionKind::mute), *until));
    }
    // Taking the warnings here is what delivers those imposed while the player was offline;
    // sanction() takes them itself when he is online.
    for (const auto& w : m_store.takeUnseenWarnings(account.id, at)) {
        to.send(wire::sanctionNotice(static_cast<int>(SanctionKind::warning), w.from));
    }
}

void Staff::loggedOut(const ClientSession* session) {
    OpenLogin open;
    {
        // The entry is copied and erased in one locked step, so a second call for the same session
        // finds nothing and returns without writing another logout.
        std::lock_guard lock(m_mutex);
        auto it = m_open.find(session);
        if (it == m_open.end()) return;
        open = it->second;
        m_open.erase(it);
    }
    const int64_t at = now();
    const int64_t day = turkeyDay(at);
    m_store.recordLogout(open.login, at, day, turkeyDayStart(day));
}

// Sends the notice each time it returns true, so a caller that drops the line has nothing more to
// tell the writer.
bool Staff::silenced(Peer& writer, int64_t account) {
    const auto until = m_store.mutedUntil(account, now());
    if (!until) return false;
    writer.send(wire::sanctionNotice(static_cast<int>(SanctionKind::mute), *until));
    return true;
}

void Staff::request(Peer& to, const Reply& reply, const Account& asker, const Request& request) {
    // This check stands before any parsing, so a malformed request from someone who is not staff
    // throws no BadRequest and gets no answer that would set it apart.
    if (!isStaff(asker)) return refuseNonStaff(asker, request);
    const auto& v = request.value;
    // The shape of the value picks the request: a list is a form with an action, "b" asks for the
    // totals, and 1 or 2 asks for the figures or the complaints. Anything else ends in a
    // BadRequest. The audit entry is made before the answer goes out.
    if (v.is_array()) return act(to, reply, asker, v.as_array());
    if (v.is_string() && v.as_string() == "b") {
        audit(asker, "totals", std::nullopt, std::nullopt, "shown");
        sendFigures(to, "Toplam: " + std::to_string(m_hub.online()) + " bağlantı, " +
                            std::to_string(m_hub.tableCount()) + " açık masa");
        to.send(wire::purchases());
        return;
    }
    const int64_t which = readInteger(v, "admin");
    if (which == 1) {
        audit(asker, "figures", std::nullopt, std::nullopt, "shown");
        // The 10 is written into this text and the one in sendComplaints(), so both must change
        // along with kLastLogins.
        sendFigures(to, "Son 10 giriş, " + std::to_string(m_hub.tableCount()) + " açık masa");
        to.send(wire::lastLogins(m_store.lastLogins(kLastLogins)));
    } else if (which == 2) {
        audit(asker, "complaints", std::nullopt, std::nullopt, "listed");
        sendComplaints(reply);
    } else {
        throw BadRequest("no such admin request");
    }
}

// Nothing goes back: to a client that is not staff the panel does not exist.
void Staff::refuseNonStaff(const Account& asker, const Request& request) {
    bool log = false;
    {
        // The lock covers the counter alone and the line is logged after it is released. The count
        // is kept by account id, so one player's flood doesn't use up the lines of another.
        std::lock_guard lock(m_mutex);
        log = m_refusalLines.allow(std::to_string(asker.id), kRefusalLinesPerHour,
                                   m_hub.clock().steady());
    }
    if (log) {
        logLine("staff: refused an admin request (" + shapeOf(request.value) + ") from player " +
                std::to_string(asker.id) + ", who is not staff");
    }
}

void Staff::sendFigures(Peer& to, const std::string& info) {
    wire::StaffFigures figures;
    {
        std::lock_guard lock(m_mutex);
        // Sets of account ids, because m_open is keyed by session: an account with two open
        // sessions still counts once.
        std::set<int64_t> social;
        std::set<int64_t> device;
        for (const auto& [session, open] : m_open)
            (open.social ? social : device).insert(open.account);
        figures.socialOnline = static_cast<int64_t>(social.size());
        figures.deviceOnline = static_cast<int64_t>(device.size());
    }
    figures.waitingComplaints = m_complaints.waitingCount(kWaitingCountedUpTo);
    figures.info = info;
    to.send(wire::staffFigures(figures));
}

// Listed once they are marked read in the file, so no other staff member is shown them as
// waiting after that.
void Staff::sendComplaints(const Reply& reply) {
    // The callback captures nothing but `this` and gets its Peer from the reply, as the references
    // of the request are gone by then. No value means the write failed, and then a toast is sent
    // in place of a list.
    m_complaints.takeWaiting(
        kComplaintsListed, now(),
        reply.later([this](Peer& to, std::optional<std::vector<Complaint>> taken) {
            if (!taken) return to.send(wire::toast(kNotWrittenToast));
            to.send(wire::complaints(*taken));
            // The count on the complaints button goes down with the ones just read.
            sendFigures(to, "Son 10 giriş, " + std::to_string(m_hub.tableCount()) + " açık masa");
        }));
}

// {"admin":[action, id]} or {"admin":[action, id, days]}
void Staff::act(Peer& to, const Reply& reply, const Account& staff,
                const boost::json::array& form) {
    if (form.size() != 2 && form.size() != 3) throw BadRequest("admin is [action, id, days]");
    const int64_t action = readInteger(form[0], "action");
    if (action < kLookUp || action > kLift) throw BadRequest("no such admin action");
    const char* name = actionName(action);
    std::optional<int64_t> id;
    // A bad player id is caught here instead of passed on, so that the attempt is audited and the
    // staff member sees a toast. A wrong list size or action number, in contrast, leaves as a
    // BadRequest with no audit entry.
    try {
        id = readInteger(form[1], "player id");
    } catch (const BadRequest&) {
    }
    if (!id || *id < 1) {
        audit(staff, name, std::nullopt, std::nullopt, "refused: the player id is no number");
        to.send(wire::toast(kBadId));
        return;
    }
    std::optional<int64_t> days;
    if (form.size() == 3) {
        try {
            days = readInteger(form[2], "days");
        } catch (const BadRequest&) {
        }
    }
    // Warnings and lifts carry a day count too; it has to be a number, if not one of use.
    const bool timed = action >= kMute && action <= kSuspend;
    // A day count that was sent must be valid even where it isn't used. [2, 42, 0] is refused
    // because a mute needs at least 1, [7, 42, 0] passes, and [7, 42, -1] doesn't. The next
    // condition refuses [2, 42], where a timed action has no count at all, while [7, 42] is fine.
    const bool daysBad =
        form.size() == 3 && (!days || *days < (timed ? 1 : 0) || *days > kMostDays);
    if (daysBad || (timed && !days)) {
        audit(staff, name, id, std::nullopt, "refused: the day count is not 1 to 3650");
        to.send(wire::toast(kBadDays));
        return;
    }
    const auto target = m_hub.db().account(*id);
    if (!target) {
        audit(staff, name, id, days, "refused: no such player");
        to.send(wire::toast(kNoSuchPlayer));
        return;
    }
    // Look-ups branch off before the checks for bots and staff, so those accounts can be viewed
    // but not sanctioned. kSamePerson sends the same report as kLookUp and adds the two lists
    // after it.
    if (action == kLookUp || action == kSamePerson) {
        audit(staff, name, id, std::nullopt, "shown");
        lookUp(to, *id);
        if (action == kSamePerson) {
            to.send(wire::sameAccounts(m_store.sharingDeviceOrAddress(*id, kSameAccountsListed)));
            to.send(wire::friendsOfPlayer(m_friends.friendIds(*id, kFriendsListed)));
        }
        return;
    }
    if (target->bot) {
        audit(staff, name, id, days, "refused: a bot");
        to.send(wire::toast(kBotTarget));
        return;
    }
    if (isStaff(*target)) {
        audit(staff, name, id, days, "refused: a staff member");
        logLine("staff: player " + std::to_string(staff.id) + " tried to " + name +
                " staff member " + std::to_string(*id));
        to.send(wire::toast(kStaffTarget));
        return;
    }
    // A lift is the one action that can get here without a day count, and it ignores the 0.
    sanction(reply, staff, *target, action, days.value_or(0));
}

// The staff member is answered, and the sanctioned player told, once the sanction is in the
// file; a write that failed is told as such and changed nothing.
void Staff::sanction(const Reply& reply, const Account& staff, const Account& target,
                     int64_t action, int64_t days) {
    const int64_t at = now();
    const std::string name = actionName(action);
    const std::string logged = "staff: player " + std::to_string(staff.id) + " " +
                               (action == kLift ? "lifted the sanctions of" : name) + " player " +
                               std::to_string(target.id) +
                               (action == kLift ? "" : " for " + std::to_string(days) + " days");
    // A lift is audited without days, even if the form carried a count.
    const std::optional<int64_t> span = action == kLift ? std::nullopt : std::optional(days);
    // Captured by value, since it runs after the write, when the references passed to sanction()
    // may no longer be valid. The same goes for the callbacks below, which hold copies of both
    // closures.
    const auto notWritten = [this, staff, name, target, span](Peer& to) {
        audit(staff, name, target.id, span, "failed: not written");
        to.send(wire::toast(kNotWrittenToast));
    };
    // The report is read again after the write, so the staff member sees the player's state with
    // the sanction, or its lifting, in it.
    const auto done = [this, target, action, days, logged](Peer& to) {
        logLine(logged);
        to.send(wire::toast(confirmation(action, days)));
        lookUp(to, target.id);
    };
    if (action == kLift) {
        m_store.liftAll(target.id, at, staff.id,
                        reply.later([=, this](Peer& to, std::optional<int64_t> lifted) {
                            if (!lifted) return notWritten(to);
                            audit(staff, name, target.id, std::nullopt,
                                  "lifted " + std::to_string(*lifted));
                            done(to);
                        }));
        return;
    }
    const SanctionKind kind = kindOf(action);
    // Counted from the moment of the request, not of the commit. act() has limited days to 3650,
    // which keeps the product far from overflow.
    const int64_t until = at + days * kSecondsPerDay;
    m_store.impose(target.id, kind, at, until, staff.id,
                   reply.later([=, this](Peer& to, std::optional<Sanction> imposed) {
                       if (!imposed) return notWritten(to);
                       audit(staff, name, target.id, days, "until " + wire::turkeyTime(until));
                       // Here or on another node: the notice goes wherever he is.
                       if (m_hub.isOnline(target.id)) {
                           if (kind == SanctionKind::warning) {
                               // Warnings are sent through the same taking call as at login, so
                               // one shown here doesn't come up again there. The list may also
                               // hold earlier ones not yet seen, each sent with its own time.
                               for (const auto& w : m_store.takeUnseenWarnings(target.id, at)) {
                                   m_hub.sanction(target.id, static_cast<int>(kind), w.from, false);
                               }
                           } else {
                               m_hub.sanction(target.id, static_cast<int>(kind), until,
                                              blocksLogin(kind));
                           }
                       }
                       done(to);
                   }));
}

// Sends nothing at all when the player has no profile.
void Staff::lookUp(Peer& to, int64_t player) {
    const auto profile = m_profiles.profile(player);
    if (!profile) return;
    const int64_t at = now();
    const Account& a = profile->account;
    wire::PlayerReport r;
    r.name = a.name;
    r.uid = a.uid();
    r.chips = a.chips;
    r.won = profile->won;
    r.lost = profile->lost;
    r.left = m_hub.db().handsLeft(player);
    // The stored maximum can be behind the current balance: with 5000 stored and 8000 in hand, the
    // report says 8000.
    r.maxChips = std::max(profile->maxChips, a.chips);
    r.maxWin = profile->maxWin;
    r.registered = m_store.registeredAt(player).value_or(0);
    r.lastSeen = m_hub.isOnline(player) ? at : profile->lastSeen;
    const auto online = onlineTime(player);
    r.onlineToday = online.today;
    r.onlineTotal = online.total;
    r.bonusTaken = m_hub.extras().bonusTakenToday(player);
    const auto sanctions = m_store.inForce(player, at);
    // The report has room for one sanction, so the first in force is shown, which is one that
    // blocks the login if there is such a one. Without any, both fields keep their defaults.
    if (!sanctions.empty()) {
        r.banType = static_cast<int>(sanctions.front().kind);
        r.banUntil = sanctions.front().until;
    }
    to.send(wire::playerReport(r));
}

// The store supplies the finished logins, and the sessions still in m_open are added on top.
StaffStore::OnlineTime Staff::onlineTime(int64_t account) {
    const int64_t at = now();
    const int64_t day = turkeyDay(at);
    auto time = m_store.onlineTime(account, day);
    std::lock_guard lock(m_mutex);
    for (const auto& [session, open] : m_open) {
        if (open.account != account) continue;
        // `at` was read before the lock, so a login entered in between can have a later start; the
        // zero keeps it from taking time away. For a session open since 23:00 yesterday, at 01:00
        // the total grows by 7200 seconds and today by 3600, as today starts no earlier than
        // midnight in Turkey.
        time.total += std::max<int64_t>(0, at - open.since);
        time.today += std::max<int64_t>(0, at - std::max(open.since, turkeyDayStart(day)));
    }
    return time;
}

void Staff::audit(const Account& staff, const std::string& action, std::optional<int64_t> target,
                  std::optional<int64_t> days, const std::string& outcome) {
    m_store.audit(StaffAction{now(), staff.id, action, target, days, outcome});
}

}  // namespace okey::server
