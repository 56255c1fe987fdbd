#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/lobby/address_limit.h"
#include "server/lobby/reply.h"
#include "server/protocol/request.h"
#include "server/store/complaint_store.h"
#include "server/store/friends_store.h"
#include "server/store/profile_store.h"
#include "server/store/staff_store.h"
#include "server/table/member.h"

namespace okey::server {

class ClientSession;
class Hub;

// The staff's tools: the panel's figures, the last logins, the complaints, look-ups of a player
// and the sanctions, every one of them checked against the staff list of the settings and
// written to the audit trail; and what the sanctions do to the sanctioned: no login while a
// ban or suspension lasts, no chat while a mute lasts, a warning shown once. Called from the
// sessions' strands; what it keeps itself (the logins open now) is under its own lock, held
// only for look-ups.
class Staff {
  public:
    Staff(Hub& hub, Database& db);

    bool isStaff(const Account& account) const;

    // Whether the account may log in now; when a ban or a suspension keeps him out, `to` is
    // told which and until when.
    bool admit(Peer& to, const Account& account);
    // Whether a new account may be opened from `address`: not for a day after an account that
    // logged in from there was banned or suspended, which a new guest account would evade.
    bool admitsNewAccount(const std::string& address);
    // `session` logged in to `account`: the login is recorded, staff learn they are staff
    // ("adm"), a muted player is reminded and unseen warnings are shown.
    void loggedIn(Peer& to, const ClientSession* session, const Account& account,
                  const std::string& address, const std::string& device);
    // The login of `session` ended (closed, displaced, banned); nothing when it had none.
    void loggedOut(const ClientSession* session);
    // The chat relays ask before passing on a line: true when the writer is muted, and then he
    // is told until when.
    bool silenced(Peer& writer, int64_t account);

    // {"admin":...}: `reply` for the answers that follow the store's commit (a sanction's).
    void request(Peer& to, const Reply& reply, const Account& asker, const Request& request);

    // The store behind it, for tests and the ones that read the audit trail.
    StaffStore& store() { return m_store; }

  private:
    struct OpenLogin {
        int64_t account = 0;
        bool social = false;
        int64_t login = 0;  // its record number
        int64_t since = 0;
    };

    void refuseNonStaff(const Account& asker, const Request& request);
    void sendFigures(Peer& to, const std::string& info);
    void sendComplaints(const Reply& reply);
    void act(Peer& to, const Reply& reply, const Account& staff, const boost::json::array& form);
    void lookUp(Peer& to, int64_t player);
    void sanction(const Reply& reply, const Account& staff, const Account& target, int64_t action,
                  int64_t days);
    void audit(const Account& staff, const std::string& action, std::optional<int64_t> target,
               std::optional<int64_t> days, const std::string& outcome);
    // Seconds online today and in all, the login open now included.
    StaffStore::OnlineTime onlineTime(int64_t account);

    int64_t now() const;

    Hub& m_hub;
    StaffStore m_store;
    ComplaintStore m_complaints;
    ProfileStore m_profiles;
    FriendsStore m_friends;

    mutable std::mutex m_mutex;
    std::map<const ClientSession*, OpenLogin> m_open;
    AddressLimit m_refusalLines;  // log lines about refused attempts, per account
};

}  // namespace okey::server
