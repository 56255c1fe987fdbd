#include "server/extras/extras.h"

#include "server/clock.h"
#include "server/lobby/hub.h"
#include "server/protocol/wire.h"
#include "server/social/social.h"

namespace okey::server {

Extras::Extras(Hub& hub, Database& db) : m_hub(hub), m_store(db) {}

int64_t Extras::now() const {
    return m_hub.clock().unixSeconds();
}

int64_t Extras::welcome(Peer& to, const Account& account) {
    const int64_t bonus = m_hub.options().dailyBonus;
    if (bonus > 0 && !bonusTakenToday(account.id)) to.send(wire::bonusOffer(bonus));
    offerAdvert(to, account, true);
    return turkeyDay(now());
}

// A player online at Turkey's midnight gets the new day's offers without logging in again.
int64_t Extras::newDay(Peer& to, const Account& account, int64_t offersDay) {
    const int64_t today = turkeyDay(now());
    if (today == offersDay) return offersDay;
    const int64_t bonus = m_hub.options().dailyBonus;
    if (bonus > 0 && !bonusTakenToday(account.id)) to.send(wire::bonusOffer(bonus));
    // An offer still open is on his screen already; its advert may be playing right now.
    offerAdvert(to, account, false);
    return today;
}

bool Extras::request(Peer& to, const Account& account, const std::string& address,
                     const Request& request) {
    const std::string& name = request.name;
    if (name == "bonus") {
        claimBonus(to, account);
    } else if (name == "ral") {
        advertLoaded(to, account);
    } else if (name == "reward") {
        reward(to, account, address);
    } else {
        return false;
    }
    return true;
}

bool Extras::bonusTakenToday(int64_t account) {
    return m_store.bonusTaken(account, turkeyDay(now()));
}

// Every tap sends ["bonus"] until the confirmation arrives; only the first of the day pays.
void Extras::claimBonus(Peer& to, const Account& account) {
    const int64_t amount = m_hub.options().dailyBonus;
    if (amount <= 0) return;
    const int64_t at = now();
    const auto balance = m_store.claimBonus(account.id, turkeyDay(at), amount, at);
    if (!balance) return;
    to.send(wire::bonusCredited(amount));
    credited(to, account.id, *balance);
}

void Extras::advertLoaded(Peer& to, const Account& account) {
    if (m_store.advertLoaded(account.id, m_hub.clock().unixMilliseconds())) {
        to.send(wire::com("ral"));
    }
}

// The server cannot see the advert, only the time: a reward claimed before the advert could
// have run to its end is not paid (and the offer stays open for the honest claim after it).
void Extras::reward(Peer& to, const Account& account, const std::string& address) {
    ExtrasStore::RewardClaim claim;
    claim.account = account.id;
    claim.address = address;
    claim.atMs = m_hub.clock().unixMilliseconds();
    claim.day = turkeyDay(claim.atMs / 1000);
    claim.advertMs = static_cast<int64_t>(m_hub.options().advertSeconds * 1000);
    claim.perAccount = kAdvertsPerDay;
    claim.perAddress = kAdvertsPerAddressPerDay;
    const auto credit = m_store.rewardAdvert(claim);
    if (!credit) return;
    to.send(wire::advertCredited(credit->amount));
    credited(to, account.id, credit->balance);
    offerAdvert(to, account, true);
}

void Extras::offerAdvert(Peer& to, const Account& account, bool reoffer) {
    const int64_t amount = m_hub.options().advertReward;
    if (amount <= 0) return;
    const int64_t at = now();
    const auto offer =
        m_store.offerAdvert(account.id, turkeyDay(at), amount, at, kAdvertsPerDay, reoffer);
    if (offer) to.send(wire::advertOffer(offer->amount));
}

void Extras::credited(Peer& to, int64_t account, int64_t balance) {
    to.send(wire::ownChips(account, balance));
    m_hub.social().chipsChanged(account, balance);
}

}  // namespace okey::server
