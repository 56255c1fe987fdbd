#include "server/lobby/client_session.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include "server/extras/extras.h"
#include "server/lobby/hub.h"
#include "server/lobby/rooms.h"
#include "server/log.h"
#include "server/protocol/look_alike.h"
#include "server/protocol/player_text.h"
#include "server/protocol/wire.h"
#include "server/rankings/rankings.h"
#include "server/social/social.h"
#include "server/staff/staff.h"
#include "server/table/table.h"

namespace okey::server {
namespace {

constexpr const char* kTooManySignups =
    "Bu bağlantıdan kısa sürede çok fazla yeni hesap açıldı. Lütfen daha sonra tekrar deneyin.";
constexpr const char* kNoNewAccounts =
    "Bu bağlantıdan şu anda yeni hesap açılamıyor. Lütfen daha sonra tekrar deneyin.";
constexpr const char* kSignupNotWritten =
    "Hesabınız şu anda açılamadı. Lütfen biraz sonra tekrar deneyin.";
constexpr const char* kNameTaken = "Bu isim kullanılıyor.";
constexpr const char* kNameNotWritten = "İsminiz kaydedilemedi, lütfen tekrar deneyin.";
constexpr const char* kTooManyLogins =
    "Bu bağlantıdan kısa sürede çok fazla giriş yapıldı. Lütfen biraz sonra tekrar deneyin.";

// The name a new social account takes: the network's, unless it breaks the rules of names here
// (the network allows what we refuse, a staff title too); then a plain one, numbered as needed.
std::string socialNameFor(const SocialIdentity& who, bool staff) {
    if (isValidName(who.name) && (staff || !soundsLikeStaff(who.name))) return who.name;
    return "Oyuncu";
}

// A missing or null key counts as false; an integer other than 0 and 1 refuses the whole request.
bool readFlag(const boost::json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    if (!v || v->is_null()) return false;
    if (v->is_bool()) return v->as_bool();
    const int64_t n = readInteger(*v, key);
    if (n != 0 && n != 1) throw BadRequest(std::string(key) + " is 0 or 1");
    return n == 1;
}

// Report texts go to the log only as printable ASCII, cut short.
std::string printableExcerpt(std::string_view text) {
    // Goes byte by byte over at most 300 bytes: a two-byte UTF-8 letter becomes two question
    // marks, and a line break becomes one, so a report stays on its log line.
    std::string out;
    for (char c : text.substr(0, 300)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u >= 0x20 && u < 0x7f) ? c : '?';
    }
    return out;
}

// The event loop under a connection's strand, where a table it opens runs best; nothing for
// another kind of executor (a test's).
boost::asio::any_io_executor eventLoopOf(const boost::asio::any_io_executor& strand) {
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;
    // `target` gives null unless the executor holds exactly this strand type; the empty executor
    // returned then makes Hub::createTable fall back on its own.
    if (const auto* s = strand.target<Strand>()) return s->get_inner_executor();
    return {};
}

// Frames that may wait behind a request waiting for the store; a client sends a few a second.
constexpr size_t kMostFramesWaiting = 256;

// The requests whose answers read the store: logins (the account, sanctions, friends, kept
// lines and requests, the day's bonus), profiles, friends, invitations, leaderboards and the
// staff panel.
bool readsStore(const std::string& name) {
    static const std::set<std::string, std::less<>> reading = {
        "dev", "token", "ps",  "pl",    "pw",    "pt",      "freq",   "frex",
        "add", "dlist", "dav", "fchat", "admin", "leaders", "weekly", "tecrube"};
    return reading.contains(name);
}

}  // namespace

ClientSession::ClientSession(Hub& hub, std::weak_ptr<Transport> transport,
                             boost::asio::any_io_executor strand, std::string address)
    : m_hub(hub),
      m_transport(std::move(transport)),
      m_strand(std::move(strand)),
      m_address(std::move(address)) {}

void ClientSession::opened() {
    m_hub.connected();
    send(wire::com("gla"));
    send(wire::online(m_hub.online()));
}

void ClientSession::closed() {
    m_closed = true;
    dropFromTable();
    m_hub.staff().loggedOut(this);
    if (m_account) m_hub.social().wentOffline(m_account->id, this);
    m_account.reset();
    m_hub.disconnected(this);
}

void ClientSession::send(std::string frame) {
    // The transport is held weakly; once the connection is gone the frame is dropped without an
    // error.
    if (auto transport = m_transport.lock()) transport->deliver(std::move(frame));
}

void ClientSession::displaced(int64_t account) {
    // The captured shared pointer keeps the session alive while the handler waits in the strand's
    // queue.
    boost::asio::post(m_strand,
                      [self = shared_from_this(), account] { self->onDisplaced(account); });
}

void ClientSession::onDisplaced(int64_t account) {
    // This connection may have ended or moved on to another account meanwhile.
    if (!m_account || m_account->id != account) return;
    send(wire::com("ip"));
    // The seat stays with the account: the connection that took it over sits down in it.
    dropFromTable();
    // Social is not told that the account went offline, as it is elsewhere: the account is still
    // online through the newer connection.
    m_hub.staff().loggedOut(this);
    m_account.reset();
}

void ClientSession::sanctioned(int64_t account, int banType, int64_t date, bool logOut) {
    boost::asio::post(m_strand, [self = shared_from_this(), account, banType, date, logOut] {
        self->onSanctioned(account, banType, date, logOut);
    });
}

void ClientSession::onSanctioned(int64_t account, int banType, int64_t date, bool logOut) {
    if (!m_account || m_account->id != account) return;
    send(wire::sanctionNotice(banType, date));
    if (!logOut) return;
    // Banned or suspended: out of the lobby and off his friends' lists, as if he had left; the
    // connection stays for the notice, and one login per connection keeps him out of it.
    dropFromTable();
    m_hub.staff().loggedOut(this);
    m_hub.social().wentOffline(account, this);
    m_account.reset();
}

void ClientSession::received(std::string_view frame) {
    if (m_received.empty()) {
        m_received.emplace_back(frame);
        return handleReceived(false);
    }
    if (m_received.size() >= kMostFramesWaiting) {
        logLine("session: a frame dropped, " + std::to_string(m_received.size()) +
                " wait for the store already");
        return;
    }
    m_received.emplace_back(frame);
}

// A request that reads the store must see every write queued before it: his own (a hand's
// statistics, a rename, a line kept) and everyone's that was announced. The reads go to a
// connection beside the writer, which sees only what is committed, so such a request waits
// for the commit of what was queued, off the event loop. The table's moves never wait for the
// store, only behind such a request of the same player, so that answers keep his order.
void ClientSession::handleReceived(bool storeCaughtUp) {
    while (!m_received.empty() && !m_closed) {
        std::optional<Request> request;
        try {
            request = parseRequest(m_received.front());
        } catch (const std::exception&) {
            // Refused below, in its turn.
        }
        if (request && !storeCaughtUp && readsStore(request->name) &&
            !m_hub.db().whenWritten([self = shared_from_this()] {
                boost::asio::post(self->m_strand, [self] { self->handleReceived(true); });
            })) {
            return;
        }
        storeCaughtUp = false;
        const std::string frame = std::move(m_received.front());
        m_received.pop_front();
        handle(frame, request);
    }
    m_received.clear();
}

void ClientSession::handle(std::string_view frame, const std::optional<Request>& request) {
    try {
        dispatch(request ? *request : parseRequest(frame));
    } catch (const BadRequest& refused) {
        if (!refused.toast().empty()) send(wire::toast(refused.toast()));
    } catch (const std::exception& e) {
        logLine(std::string("session: request failed: ") + e.what());
    }
}

void ClientSession::dispatch(const Request& request) {
    const std::string& name = request.name;
    if (name == "dev") return deviceLogin(request);
    if (name == "token") return socialLogin(request);
    // The client pings every minute, so one online at midnight hears of the new day's offers
    // within a minute of it, at no cost to the rest of the server.
    if (m_account) m_offersDay = m_hub.extras().newDay(reply(), *m_account, m_offersDay);
    if (name == "ping" || name == "apv" || name == "test" || name == "developer") return;
    if (!m_account) return;  // everything below needs a login
    if (name == "hata") return errorReport(request);
    if (name == "name") return rename(request);
    if (name == "l") return chooseRoom(request);
    if (name == "req") return sendRoom();
    if (name == "cr") return createTable(request);
    if (name == "jg") return joinTable(request);
    if (name == "lg") return leaveTable(true);
    if (name == "admin") return m_hub.staff().request(*this, reply(), *m_account, request);
    if (m_hub.extras().request(reply(), *m_account, address(), request)) return;
    if (name == "leaders") return send(m_hub.rankings().leaders());
    if (name == "weekly") return send(m_hub.rankings().weekly());
    if (name == "tecrube") return send(m_hub.rankings().experience());
    const SocialAsker asker{*this,   weak_from_this(), *m_account, m_viewed,
                            m_table, m_offered,        reply()};
    if (name == "pl" || name == "pw" || name == "pt") {
        // A leaderboard row opens the same statistics as a profile.
        Request stats = request;
        stats.name = "ps";
        m_hub.social().request(asker, stats);
        return;
    }
    if (m_hub.social().request(asker, request)) return;
    static const char* tableRequests[] = {"player", "start", "tile", "hand", "cg", "t", "gift"};
    for (const char* tableRequest : tableRequests) {
        if (name == tableRequest) {
            if (m_table) m_table->request(m_account->id, request);
            return;
        }
    }
    // Requests of features this server does not offer are dropped.
}

void ClientSession::deviceLogin(const Request& request) {
    // One login per connection, also after another login took the account over: a connection
    // that could log in again and again could also open account after account.
    if (m_loggedInOnce) return;
    if (!request.value.is_string()) throw BadRequest("dev is a text");
    const std::string device(request.value.as_string());
    auto length = printableLength(device);
    if (!length || *length < 1 || *length > 128) throw BadRequest("bad device id");
    admitLogin();
    auto account = m_hub.db().findDeviceAccount(device);
    if (!account) {
        admitNewAccount();
        if (!m_hub.allowSignup(address())) {
            logLine("session: refused a new guest account from " + address());
            throw BadRequest("too many new accounts", kTooManySignups);
        }
        return signUp(
            [&](Database::Made made) { m_hub.db().createDeviceAccount(device, std::move(made)); },
            device);
    }
    loggedIn(*account, device);
}

void ClientSession::socialLogin(const Request& request) {
    if (m_loggedInOnce) return;
    if (!request.value.is_string()) throw BadRequest("token is a text");
    admitLogin();
    const std::string token(request.value.as_string());
    const auto& tokens = m_hub.options().socialTokens;
    auto it = tokens.find(token);
    if (it == tokens.end()) {
        send(wire::com("clfb"));
        return;
    }
    const SocialIdentity& who = it->second;
    auto account = m_hub.db().findSocialAccount(who.socialId);
    if (!account) {
        admitNewAccount();
        if (!m_hub.allowSignup(address())) {
            logLine("session: refused a new social account from " + address());
            throw BadRequest("too many new accounts", kTooManySignups);
        }
    }
    // The device it came from, for the staff's look-ups of accounts one person holds.
    std::string device;
    if (const auto* uniq = request.message.if_contains("uniq"); uniq && uniq->is_string()) {
        const auto length = printableLength(uniq->as_string());
        if (length && *length >= 1 && *length <= 128) device = std::string(uniq->as_string());
    }
    if (!account) {
        return signUp(
            [&](Database::Made made) {
                m_hub.db().createSocialAccount(who.socialId, socialName(who), std::move(made));
            },
            device);
    }
    loggedIn(*account, device);
}

// Many connections from one address, each logging in once, would look up account after account
// (and guess at device ids) as fast as they connect.
void ClientSession::admitLogin() {
    // Not logged: a refused client may try again with every frame.
    if (m_hub.allowLogin(address())) return;
    throw BadRequest("too many logins", kTooManyLogins);
}

std::string ClientSession::socialName(const SocialIdentity& who) const {
    return socialNameFor(who, m_hub.options().staffSocialIds.contains(who.socialId));
}

void ClientSession::admitNewAccount() {
    if (m_hub.staff().admitsNewAccount(address())) return;
    logLine("session: refused a new account from " + address() + ", where a banned one was");
    throw BadRequest("new accounts held back after a ban", kNoNewAccounts);
}

// The new account is written by the store's writer; the login goes on once it is in the file,
// back on this strand. Meanwhile the connection is logged in to nothing, and may not try again.
void ClientSession::signUp(const std::function<void(Database::Made)>& create,
                           const std::string& device) {
    m_loggedInOnce = true;
    create([self = shared_from_this(), device](std::optional<Account> account) {
        boost::asio::post(self->m_strand, [self, device, account = std::move(account)] {
            if (self->m_closed) return;
            if (!account) return self->send(wire::toast(kSignupNotWritten));
            try {
                self->loggedIn(*account, device);
            } catch (const std::exception& e) {
                logLine(std::string("session: login failed: ") + e.what());
            }
        });
    });
}

void ClientSession::loggedIn(const Account& account, const std::string& device) {
    m_loggedInOnce = true;
    // A ban or a suspension in force: he is told, and gets no further.
    if (!m_hub.staff().admit(*this, account)) return;
    m_account = account;
    if (auto old = m_hub.social().cameOnline(shared_from_this(), account)) {
        old->displaced(account.id);
    }
    send(wire::loginReply(account));
    send(wire::rank(m_hub.db().rankOf(account.id)));
    send(wire::online(m_hub.online()));
    send(wire::roomCounts(m_hub.roomCounts()));
    m_hub.social().welcome(*this, account.id);
    m_hub.staff().loggedIn(*this, this, account, address(), device);
    m_offersDay = m_hub.extras().welcome(reply(), account);
}

void ClientSession::rename(const Request& request) {
    if (!request.value.is_string()) throw BadRequest("name is a text");
    const std::string name(request.value.as_string());
    if (!isValidName(name)) {
        throw BadRequest("bad name",
                         "İsim 3 ile 20 karakter arasında olmalı, özel karakter içermemeli.");
    }
    // Whoever reads "Yetkili" beside a line takes it for the staff's word.
    if (!m_hub.staff().isStaff(*m_account) && soundsLikeStaff(name)) {
        throw BadRequest("a staff title", "Bu isim yetkililere ayrılmıştır.");
    }
    // Two names that read alike are one name: the second is taken. The writer checks and
    // writes it in one piece, so a sign-up or another rename racing this one cannot share it.
    const int64_t account = m_account->id;
    m_hub.social().rename(
        account, name, [self = shared_from_this(), account, name](std::optional<int64_t> renamed) {
            boost::asio::post(self->m_strand, [self, account, name, renamed] {
                if (!self->m_account || self->m_account->id != account) return;
                if (!renamed) return self->send(wire::toast(kNameNotWritten));
                if (*renamed == 0) return self->send(wire::toast(kNameTaken));
                self->m_account->name = name;
                self->send(wire::nameSaved(name));
            });
        });
}

void ClientSession::chooseRoom(const Request& request) {
    // The client asks for its room once the lobby shows after the login: the moment to take a
    // kept seat back, whether or not the room itself is granted.
    rejoinHeldSeat();
    const int64_t room = readInteger(request.value, "l");
    // The range is checked on the 64-bit value before the cast: 4294967297 cut to 32 bits would
    // come out as room 1.
    if (room < 1 || room > kRoomCount || !isRoom(static_cast<int>(room))) {
        throw BadRequest("no such room");
    }
    const int64_t chips = m_hub.db().balance(m_account->id);
    if (!mayEnterRoom(static_cast<int>(room), chips)) {
        throw BadRequest("too few chips for the room", "Bu salona girmek için puanınız yetersiz.");
    }
    // A refusal above leaves the previous room in force for `sendRoom` and `createTable`.
    m_room = static_cast<int>(room);
    m_hub.setRoom(this, m_account->id, m_room);
    sendRoom();
}

void ClientSession::sendRoom() {
    send(wire::gameList(m_hub.gameList(m_room)));
    send(wire::roomCounts(m_hub.roomCounts()));
}

void ClientSession::createTable(const Request& request) {
    if (!request.value.is_array() || request.value.as_array().size() != 1 ||
        !request.value.as_array()[0].is_object()) {
        throw BadRequest("cr is [{...}]");
    }
    const auto& options = request.value.as_array()[0].as_object();
    TableSettings settings;
    settings.stake = readInteger(member(options, "ucret"), "ucret");
    settings.indicator = readFlag(options, "gostergeli");
    settings.fast = readFlag(options, "seri");
    settings.dual = readFlag(options, "dual");
    Member creator = asMember();
    settings.room = m_room;
    if (!isAllowedStake(settings.room, settings.stake, creator.chips)) {
        send(wire::com("hf"));
        return;
    }
    settings.name = creator.name;
    leaveHeldSeat(nullptr);
    leaveTable(false);
    m_table = m_hub.createTable(settings, eventLoopOf(m_strand));
    noteTable();
    m_table->create(creator);
}

void ClientSession::joinTable(const Request& request) {
    const int64_t id = readInteger(request.value, "jg");
    auto table = m_hub.findTable(id);
    if (!table) {
        send(wire::com("cl"));
        return;
    }
    // Asked again: answered again (a watcher refused for want of room may find room now).
    if (m_table == table) return m_table->join(asMember());
    leaveHeldSeat(table);
    leaveTable(false);
    m_table = table;
    noteTable();
    // A player who still has a seat kept there sits down in it again.
    m_table->join(asMember());
}

// `seatedTable` gives null when the account has no seat or its table has closed; the room request
// then just goes on.
void ClientSession::rejoinHeldSeat() {
    if (m_table) return;
    m_table = m_hub.seatedTable(m_account->id);
    if (!m_table) return;
    noteTable();
    m_table->rejoin(asMember());
}

void ClientSession::leaveHeldSeat(const std::shared_ptr<Table>& next) {
    auto held = m_hub.seatedTable(m_account->id);
    if (held && held != m_table && held != next)
        held->leave(m_account->id, weak_from_this(), false);
}

void ClientSession::leaveTable(bool answer) {
    std::shared_ptr<Table> table;
    // Emptying `m_table` first makes `noteTable` report 0, while the local pointer keeps the table
    // alive for the call on it.
    table.swap(m_table);
    if (table) {
        noteTable();
        table->leave(m_account->id, weak_from_this(), answer);
    } else if (answer) {
        // With no table to answer, the session confirms the leaving itself.
        send(wire::com("lg"));
    }
}

void ClientSession::dropFromTable() {
    std::shared_ptr<Table> table;
    table.swap(m_table);
    // Without an account the pointer is let go but neither hub nor table is told, so logouts call
    // this before clearing `m_account`.
    if (table && m_account) {
        noteTable();
        table->drop(m_account->id, weak_from_this());
    }
}

void ClientSession::noteTable() {
    // 0 stands for no table. The hub ignores the note if another session has claimed the account
    // since.
    m_hub.noteAtTable(m_account->id, this, m_table ? m_table->settings().id : 0);
}

void ClientSession::errorReport(const Request& request) {
    if (!m_hub.allowReport(address())) return;
    const std::string text =
        request.value.is_string() ? std::string(request.value.as_string()) : std::string();
    logLine("client report from player " + std::to_string(m_account->id) + ": " +
            printableExcerpt(text));
}

Reply ClientSession::reply() {
    return Reply(m_strand, weak_from_this());
}

Member ClientSession::asMember() {
    // Changes a copy, so `m_account` keeps its login-time chips. The Member gets a weak pointer,
    // which does not keep a closed session alive.
    Account account = *m_account;
    account.chips = m_hub.db().balance(account.id);
    return Member{account.id, account.name, account.uid(), account.chips, false, weak_from_this()};
}

}  // namespace okey::server
