#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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

// One client's conversation: login, lobby and the way to its table. Frames arrive one at a
// time from the connection; tables and the hub may send from their own threads.
class ClientSession : public Peer, public std::enable_shared_from_this<ClientSession> {
  public:
    ClientSession(Hub& hub, std::weak_ptr<Transport> transport);

    void opened();
    void received(std::string_view frame);
    void closed();
    void send(std::string frame) override;
    // Another connection logged in to this account.
    void displaced();

    std::optional<Account> account() const;

  private:
    void dispatch(const Request& request);
    void deviceLogin(const Request& request);
    void socialLogin(const Request& request);
    void loggedIn(const Account& account);
    void rename(const Request& request);
    void chooseRoom(const Request& request);
    void sendRoom();
    void createTable(const Request& request);
    void joinTable(const Request& request);
    void leaveTable(bool answer);
    void report(const Request& request);
    Member asMember();

    Hub& m_hub;
    std::weak_ptr<Transport> m_transport;
    mutable std::mutex m_mutex;
    std::optional<Account> m_account;
    int m_room = 1;
    std::shared_ptr<Table> m_table;
    int m_reports = 0;
};

}  // namespace okey::server
