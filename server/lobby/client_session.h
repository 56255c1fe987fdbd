#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "server/config/options.h"
#include "server/lobby/reply.h"
#include "server/protocol/request.h"
#include "server/store/database.h"
#include "server/table/member.h"

namespace okey::server {

class Hub;
class Table;

// The connection that carries a session's frames; the network layer implements it.
class Transport {
  public:
    virtual ~Transport() = default;
    virtual void deliver(std::string frame) = 0;
    virtual void disconnect() = 0;
};

// One client's conversation: login, lobby and the way to its table. The session's state belongs
// to its connection's strand: opened, received and closed are called there, and whatever another
// thread wants of the session (another login to the same account) is posted there. Only `send`
// may be called from anywhere (tables send from their own strands).
class ClientSession : public Peer, public std::enable_shared_from_this<ClientSession> {
  public:
    ClientSession(Hub& hub, std::weak_ptr<Transport> transport, boost::asio::any_io_executor strand,
                  std::string address);

    void opened();
    void received(std::string_view frame);
    void closed();
    void send(std::string frame) override;
    // Another connection logged in to `account`; posted to this session's strand.
    void displaced(int64_t account);
    // A staff member sanctioned `account` (notice "bantype" `banType` with `date`); with
    // `logOut` the login ends here. Posted to this session's strand.
    void sanctioned(int64_t account, int banType, int64_t date, bool logOut);

    // On the session's strand only.
    const std::optional<Account>& account() const { return m_account; }
    // Where the player connects from: what every limit per network address counts by.
    const std::string& address() const { return m_address; }

  private:
    // Handles the frames received, in order, until one must wait for the store.
    void handleReceived(bool storeCaughtUp);
    void handle(std::string_view frame, const std::optional<Request>& request);
    void dispatch(const Request& request);
    void deviceLogin(const Request& request);
    void socialLogin(const Request& request);
    // Throws when this address logged in too often just now.
    void admitLogin();
    // Throws when no new account may be opened from this address now.
    void admitNewAccount();
    // What a new social account of `who` is called.
    std::string socialName(const SocialIdentity& who) const;
    // `device` is the device id the client named, empty when it named none.
    void loggedIn(const Account& account, const std::string& device);
    // Logs in to the account `create` makes once it is in the file.
    void signUp(const std::function<void(Database::Made)>& create, const std::string& device);
    void onDisplaced(int64_t account);
    void onSanctioned(int64_t account, int banType, int64_t date, bool logOut);
    void rename(const Request& request);
    void chooseRoom(const Request& request);
    void sendRoom();
    void createTable(const Request& request);
    void joinTable(const Request& request);
    void rejoinHeldSeat();
    // A seat kept for him at a table other than `next` is given up, as a leave.
    void leaveHeldSeat(const std::shared_ptr<Table>& next);
    void leaveTable(bool answer);
    void dropFromTable();
    // The connection's table changed: the hub hears of it, for invitations.
    void noteTable();
    void errorReport(const Request& request);
    Member asMember();
    Reply reply();

    Hub& m_hub;
    std::weak_ptr<Transport> m_transport;
    boost::asio::any_io_executor m_strand;
    const std::string m_address;  // the peer's network address, for limits per address
    std::optional<Account> m_account;
    bool m_loggedInOnce = false;
    bool m_closed = false;
    // Frames received and not handled yet: the first waits for the store's commit of what was
    // queued before it, the others wait behind it so that answers keep the order of requests.
    std::deque<std::string> m_received;
    int m_room = 1;
    std::shared_ptr<Table> m_table;
    int64_t m_viewed = 0;         // the player of the last {"ps":...}
    std::set<int64_t> m_offered;  // the players of the last ["dlist"]
    int64_t m_offersDay = 0;      // the calendar day of the bonus and advert offers he has
};

}  // namespace okey::server
