#pragma once

#include <array>
#include <boost/asio/any_io_executor.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "server/clock.h"
#include "server/cluster/player_message.h"
#include "server/config/options.h"
#include "server/lobby/address_limit.h"
#include "server/lobby/connection_count.h"
#include "server/lobby/rooms.h"
#include "server/protocol/wire.h"
#include "server/table/table.h"

namespace okey::server {

class Database;
class Bus;
class BotRoster;
class ClientSession;
class Extras;
class GiftStore;
class PictureService;
class Rankings;
class Social;
class Staff;

// What all connections of this node share: who is online, which session holds which account,
// who sits at which table, the rooms and their tables, and the limits per network address. Guarded
// by one lock, held only for map look-ups. What the nodes of a cluster share goes through the
// node's bus: where each player is connected, the limits that hold across nodes, and what is
// sent to a player another node holds.
class Hub {
  public:
    // Without a bus the hub runs alone, on an in-process one of its own.
    Hub(boost::asio::any_io_executor executor, Database& db, const Options& options,
        BotRoster& bots, Bus* bus = nullptr);
    ~Hub();

    Bus& bus() { return m_bus; }
    Database& db() { return m_db; }
    const Options& options() const { return m_options; }
    Clock& clock();
    // Friends, chat, invitations and profiles.
    Social& social() { return *m_social; }
    // The staff's tools and the sanctions.
    Staff& staff() { return *m_staff; }
    // The daily bonus and the rewarded advert.
    Extras& extras() { return *m_extras; }
    Rankings& rankings() { return *m_rankings; }
    // The avatar pictures, served over HTTPS on the game's port.
    PictureService& pictures() { return *m_pictures; }

    void connected();
    void disconnected(const ClientSession* session);
    int64_t online() const;

    // Binds an account to a session; returns the session that held it before, if any.
    std::shared_ptr<ClientSession> claim(int64_t account, const std::shared_ptr<ClientSession>& s);
    // Whether the account was bound to `session` (or to a connection gone) and is free now.
    bool release(int64_t account, const ClientSession* session);
    std::shared_ptr<ClientSession> sessionOf(int64_t account) const;

    // Tables tell where each person sits (bots aside), so a player who logs in again finds the
    // seat that was kept for him. Unseating from another table than the noted one changes
    // nothing and says so.
    void noteSeated(int64_t account, int64_t tableId);
    bool noteUnseated(int64_t account, int64_t tableId);
    std::shared_ptr<Table> seatedTable(int64_t account) const;
    // The table `session` of the account is at, seated or watching; 0 for none. Heard only
    // from the session that holds the account.
    void noteAtTable(int64_t account, const ClientSession* session, int64_t tableId);

    struct Whereabouts {
        int64_t account = 0;
        std::shared_ptr<ClientSession> session;  // empty: not here
        int elsewhere = 0;                       // the node that holds him when another does
        std::shared_ptr<Table> seatedAt;         // a table of this node
        bool online() const { return session || elsewhere != 0; }
    };
    std::vector<Whereabouts> whereabouts(const std::vector<int64_t>& accounts);
    // Connected here or on another node.
    bool isOnline(int64_t account);

    // Hands `frame` to the account's session wherever he is connected: here, or through the bus
    // on the node that holds him. False when he is nowhere (or the bus does not answer): the
    // frame is lost, and the caller keeps what should wait for his next login.
    bool sendTo(int64_t account, const std::string& frame);
    bool sendTo(const Whereabouts& at, const std::string& frame);
    // An invitation: it reaches him only while he is idle, which his own node decides.
    bool sendToIdle(int64_t account, const std::string& frame);
    // The staff sanctioned him: the notice `banType` until `date`, and with `logOut` the end of
    // his login, wherever he is.
    void sanction(int64_t account, int banType, int64_t date, bool logOut);

    // His login here is noted on the bus. True when another node held him, which is told to let
    // him go: to his friends he never went away.
    bool arrived(int64_t account);
    // His last connection here ended. True when another node holds him now.
    bool departed(int64_t account);

    // Online, in the lobby and at no table: one who may be invited.
    bool isIdle(int64_t account) const;
    // The idle ones here, and those another node holds (which decides at the invitation).
    std::vector<int64_t> invitableAmong(const std::vector<int64_t>& accounts);
    // Up to `limit` idle players in the lobby of `room`, leaving out `except`.
    std::vector<int64_t> idleInRoom(int room, size_t limit, const std::set<int64_t>& except) const;

    // A connection from `address`, counted against the limits per address and in all while
    // its slot lives; empty when a limit refuses it.
    class ConnectionSlot {
      public:
        ConnectionSlot(Hub& hub, std::string address) : m_hub(hub), m_address(std::move(address)) {}
        ~ConnectionSlot() { m_hub.closeConnection(m_address); }
        ConnectionSlot(const ConnectionSlot&) = delete;
        ConnectionSlot& operator=(const ConnectionSlot&) = delete;
        const std::string& address() const { return m_address; }

      private:
        Hub& m_hub;
        std::string m_address;
    };
    std::unique_ptr<ConnectionSlot> openConnection(const std::string& address);

    // Whether this address may open one more account now / log in once more / send one more
    // error report. The address is the session's (ClientSession::address), the one place
    // that says where a player connects from.
    bool allowSignup(const std::string& address);
    bool allowLogin(const std::string& address);
    bool allowReport(const std::string& address);

    void setRoom(const ClientSession* session, int64_t account, int room);
    std::array<int64_t, 6> roomCounts() const;
    std::vector<wire::TableEntry> gameList(int room) const;

    // The table's strand runs on `near` (the opener's event loop) when given.
    std::shared_ptr<Table> createTable(TableSettings settings,
                                       boost::asio::any_io_executor near = {});
    std::shared_ptr<Table> findTable(int64_t id) const;
    size_t tableCount() const;

    // What /metrics shows of the hub, read at once.
    struct Figures {
        int64_t connections = 0;
        int64_t loggedIn = 0;
        int64_t seated = 0;
        int64_t tables = 0;
    };
    Figures figures() const;

  private:
    // Where the bus's messages come in: cleared before the hub goes, so a late one finds nobody.
    struct Inbox {
        std::mutex mutex;
        Hub* hub = nullptr;
    };

    // On the bus's thread: checked, then handled on the hub's executor.
    static void received(const std::shared_ptr<Inbox>& inbox, std::string_view text);
    void handle(const PlayerMessage& message);
    // The node other than this one that holds him, 0 for none.
    int nodeElsewhere(int64_t account);
    bool forward(int node, const PlayerMessage& message);

    // An account that is logged in, and where its connection is.
    struct Presence {
        std::weak_ptr<ClientSession> session;
        int room = 0;         // 0 until he picks one
        int64_t tableId = 0;  // the table his connection is at, 0 in the lobby
    };

    void tableClosed(int64_t id);
    void closeConnection(const std::string& address);
    bool idle(int64_t account) const;  // under m_mutex
    void reindex(int64_t account);     // under m_mutex

    boost::asio::any_io_executor m_executor;
    std::unique_ptr<Bus> m_ownBus;
    Bus& m_bus;
    std::shared_ptr<Inbox> m_inbox = std::make_shared<Inbox>();
    Database& m_db;
    const Options& m_options;
    BotRoster& m_bots;
    std::unique_ptr<Social> m_social;
    std::unique_ptr<Staff> m_staff;
    std::unique_ptr<Extras> m_extras;
    std::unique_ptr<GiftStore> m_gifts;
    std::unique_ptr<Rankings> m_rankings;
    std::unique_ptr<PictureService> m_pictures;
    mutable std::mutex m_mutex;
    int64_t m_online = 0;
    std::map<int64_t, Presence> m_accounts;
    std::map<int64_t, int64_t> m_seated;  // account -> table id
    // The idle players of each room (index 0: no room picked yet), for invitations.
    std::array<std::set<int64_t>, kRoomCount + 1> m_idle;
    std::map<const ClientSession*, int> m_rooms;
    std::map<int64_t, std::shared_ptr<Table>> m_tables;
    ConnectionCount m_connections;
    AddressLimit m_logins;
    AddressLimit m_reports;
};

}  // namespace okey::server
