#include "server/lobby/client_session.h"

#include <iostream>
#include <random>

#include "server/lobby/hub.h"
#include "server/lobby/names.h"
#include "server/lobby/rooms.h"
#include "server/protocol/player_text.h"
#include "server/protocol/wire.h"
#include "server/table/table.h"

namespace okey::server {
namespace {

constexpr int kMaxReports = 20;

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
    std::string out;
    for (char c : text.substr(0, 300)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u >= 0x20 && u < 0x7f) ? c : '?';
    }
    return out;
}

}  // namespace

ClientSession::ClientSession(Hub& hub, std::weak_ptr<Transport> transport)
    : m_hub(hub), m_transport(std::move(transport)) {}

void ClientSession::opened() {
    m_hub.connected();
    send(wire::com("gla"));
    send(wire::online(m_hub.online()));
}

void ClientSession::closed() {
    leaveTable(false);
    std::optional<Account> account;
    {
        std::lock_guard lock(m_mutex);
        account = m_account;
        m_account.reset();
    }
    if (account) m_hub.release(account->id, this);
    m_hub.disconnected(this);
}

void ClientSession::send(std::string frame) {
    if (auto transport = m_transport.lock()) transport->deliver(std::move(frame));
}

std::optional<Account> ClientSession::account() const {
    std::lock_guard lock(m_mutex);
    return m_account;
}

void ClientSession::displaced() {
    send(wire::com("ip"));
    leaveTable(false);
    std::lock_guard lock(m_mutex);
    m_account.reset();
}

void ClientSession::received(std::string_view frame) {
    try {
        dispatch(parseRequest(frame));
    } catch (const BadRequest& refused) {
        if (!refused.toast().empty()) send(wire::toast(refused.toast()));
    } catch (const std::exception& e) {
        std::cerr << "session: request failed: " << e.what() << std::endl;
    }
}

void ClientSession::dispatch(const Request& request) {
    const std::string& name = request.name;
    if (name == "dev") return deviceLogin(request);
    if (name == "token") return socialLogin(request);
    if (name == "hata") return report(request);
    if (name == "ping" || name == "apv" || name == "test" || name == "developer") return;
    std::shared_ptr<Table> table;
    int64_t account = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_account) return;  // everything below needs a login
        table = m_table;
        account = m_account->id;
    }
    if (name == "name") return rename(request);
    if (name == "l") return chooseRoom(request);
    if (name == "req") return sendRoom();
    if (name == "cr") return createTable(request);
    if (name == "jg") return joinTable(request);
    if (name == "lg") {
        if (!table) send(wire::com("lg"));
        return leaveTable(true);
    }
    static const char* tableRequests[] = {"player", "start", "tile", "hand", "cg", "chat", "t"};
    for (const char* tableRequest : tableRequests) {
        if (name == tableRequest) {
            if (table) table->request(account, request);
            return;
        }
    }
    // Requests of features this server does not offer are dropped.
}

void ClientSession::deviceLogin(const Request& request) {
    if (!request.value.is_string()) throw BadRequest("dev is a text");
    const std::string device(request.value.as_string());
    auto length = printableLength(device);
    if (!length || *length < 1 || *length > 128) throw BadRequest("bad device id");
    std::random_device random;
    const uint64_t seed = (static_cast<uint64_t>(random()) << 32) | random();
    Account account = m_hub.db().deviceLogin(device, [seed](int attempt) {
        return guestName(seed + static_cast<uint64_t>(attempt) * 7919);
    });
    loggedIn(account);
}

void ClientSession::socialLogin(const Request& request) {
    if (!request.value.is_string()) throw BadRequest("token is a text");
    const std::string token(request.value.as_string());
    const auto& tokens = m_hub.options().socialTokens;
    auto it = tokens.find(token);
    if (it == tokens.end()) {
        send(wire::com("clfb"));
        return;
    }
    loggedIn(m_hub.db().socialLogin(it->second.socialId, it->second.name));
}

void ClientSession::loggedIn(const Account& account) {
    std::optional<Account> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = m_account;
    }
    if (previous && previous->id != account.id) {
        leaveTable(false);
        m_hub.release(previous->id, this);
    }
    {
        std::lock_guard lock(m_mutex);
        m_account = account;
    }
    if (auto old = m_hub.claim(account.id, shared_from_this())) old->displaced();
    send(wire::loginReply(account));
    send(wire::rank(m_hub.db().rankOf(account.id)));
    send(wire::online(m_hub.online()));
    send(wire::roomCounts(m_hub.roomCounts()));
}

void ClientSession::rename(const Request& request) {
    if (!request.value.is_string()) throw BadRequest("name is a text");
    const std::string name(request.value.as_string());
    if (!isValidName(name)) {
        throw BadRequest("bad name",
                         "İsim 3 ile 20 karakter arasında olmalı, özel karakter içermemeli.");
    }
    const int64_t id = account()->id;
    if (!m_hub.db().rename(id, name)) throw BadRequest("name taken", "Bu isim kullanılıyor.");
    {
        std::lock_guard lock(m_mutex);
        if (m_account) m_account->name = name;
    }
    send(wire::nameSaved(name));
}

void ClientSession::chooseRoom(const Request& request) {
    const int64_t room = readInteger(request.value, "l");
    if (!isRoom(static_cast<int>(room)) || room != static_cast<int>(room)) {
        throw BadRequest("no such room");
    }
    const int64_t chips = m_hub.db().balance(account()->id);
    if (!mayEnterRoom(static_cast<int>(room), chips)) {
        throw BadRequest("too few chips for the room", "Bu salona girmek için puanınız yetersiz.");
    }
    {
        std::lock_guard lock(m_mutex);
        m_room = static_cast<int>(room);
    }
    m_hub.setRoom(this, static_cast<int>(room));
    sendRoom();
}

void ClientSession::sendRoom() {
    int room = 1;
    {
        std::lock_guard lock(m_mutex);
        room = m_room;
    }
    send(wire::gameList(m_hub.gameList(room)));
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
    {
        std::lock_guard lock(m_mutex);
        settings.room = m_room;
    }
    if (!isAllowedStake(settings.room, settings.stake, creator.chips)) {
        send(wire::com("hf"));
        return;
    }
    settings.name = creator.name;
    leaveTable(false);
    auto table = m_hub.createTable(settings);
    {
        std::lock_guard lock(m_mutex);
        m_table = table;
    }
    table->create(creator);
}

void ClientSession::joinTable(const Request& request) {
    const int64_t id = readInteger(request.value, "jg");
    auto table = m_hub.findTable(id);
    if (!table) {
        send(wire::com("cl"));
        return;
    }
    std::shared_ptr<Table> current;
    {
        std::lock_guard lock(m_mutex);
        current = m_table;
    }
    if (current == table) return;
    leaveTable(false);
    {
        std::lock_guard lock(m_mutex);
        m_table = table;
    }
    table->join(asMember());
}

void ClientSession::leaveTable(bool answer) {
    std::shared_ptr<Table> table;
    int64_t account = 0;
    {
        std::lock_guard lock(m_mutex);
        table.swap(m_table);
        if (m_account) account = m_account->id;
    }
    if (table && account != 0) table->leave(account, answer);
}

void ClientSession::report(const Request& request) {
    {
        std::lock_guard lock(m_mutex);
        if (++m_reports > kMaxReports) return;
    }
    const std::string text =
        request.value.is_string() ? std::string(request.value.as_string()) : std::string();
    std::cerr << "client report: " << printableExcerpt(text) << std::endl;
}

Member ClientSession::asMember() {
    Account account = *this->account();
    account.chips = m_hub.db().balance(account.id);
    return Member{account.id,    account.name, account.uid(),
                  account.chips, false,        shared_from_this()};
}

}  // namespace okey::server
