#pragma once

#include <cstdint>
#include <string>

#include "server/lobby/reply.h"
#include "server/protocol/request.h"
#include "server/store/extras_store.h"

namespace okey::server {

class Hub;

// The two free chip offers of the lobby. The daily bonus is offered at the first login of each
// calendar day (Turkey's) it was not taken, and paid once a day. The rewarded advert: an offer
// ("ik" with the amount), the client's word that its advert loaded (["ral"], answered "ral" so
// the watch button shows), then its word that the advert was watched to the end (["reward"]),
// which pays the offer once, and only when the advert's length has passed since it loaded; the
// next offer follows, five a day at most per account and ten a day per network address.
// Amounts and the advert's length are settings. Called from the sessions' strands; it keeps
// nothing of its own outside the store. What it writes goes through the store's writer, and the
// answer follows the commit, back on the session's strand: no credit or offer is told before it
// is in the file, and an event loop never waits for the disk.
class Extras {
  public:
    static constexpr int64_t kAdvertsPerDay = 5;
    // Several accounts of one person (or of one household) share an address.
    static constexpr int64_t kAdvertsPerAddressPerDay = 10;

    Extras(Hub& hub, Database& db);

    // After a login: the offers open to him. Returns the calendar day they are the offers of.
    int64_t welcome(const Reply& to, const Account& account);
    // A session still logged in since `offersDay` asks for the offers of a new day: the day's
    // bonus, and a new advert offer unless one is open. The day the offers are of now.
    int64_t newDay(const Reply& to, const Account& account, int64_t offersDay);
    // ["bonus"], ["ral"], ["reward"] from `address`; false for any other request.
    bool request(const Reply& to, const Account& account, const std::string& address,
                 const Request& request);
    bool bonusTakenToday(int64_t account);

  private:
    void claimBonus(const Reply& to, int64_t account);
    void advertLoaded(const Reply& to, int64_t account);
    void reward(const Reply& to, int64_t account, const std::string& address);
    // `reoffer`: an open offer is offered again (a new screen has to load its advert).
    void offerAdvert(const Reply& to, int64_t account, bool reoffer);
    // His new balance: to him, and to his friends online.
    void credited(Peer& to, int64_t account);
    int64_t now() const;

    Hub& m_hub;
    ExtrasStore m_store;
};

}  // namespace okey::server
