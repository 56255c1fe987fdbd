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

int64_t Extras::welcome(const Reply& to, const Account& account) {
    const int64_t bonus = m_hub.options().dailyBonus;
    if (bonus > 0 && !bonusTakenToday(account.id)) to.send(wire::bonusOffer(bonus));
    offerAdvert(to, account.id, true);
    return turkeyDay(now());
}

// A player online at Turkey's midnight gets the new day's offers without logging in again.
int64_t Extras::newDay(const Reply& to, const Account& account, int64_t offersDay) {
    const int64_t today = turkeyDay(now());
    if (today == offersDay) return offersDay;
    const int64_t bonus = m_hub.options().dailyBonus;
    if (bonus > 0 && !bonusTakenToday(account.id)) to.send(wire::bonusOffer(bonus));
    // An offer still open is on his screen already; its advert may be playing right now.
    offerAdvert(to, account.id, false);
    return today;
}

bool Extras::request(const Reply& to, const Account& account, const std::string& address,
                     const Request& request) {
    const std::string& name = request.name;
    if (name == "bonus") {
        claimBonus(to, account.id);
    } else if (name == "ral") {
        advertLoaded(to, account.id);
    } else if (name == "reward") {
        reward(to, account.id, address);
    } else {
        return false;
    }
    return true;
}

bool Extras::bonusTakenToday(int64_t account) {
    return m_store.bonusTaken(account, turkeyDay(now()));
}

// Every tap sends ["bonus"] until the confirmation arrives; only the first of the day pays.
void Extras::claimBonus(const Reply& to, int64_t account) {
    const int64_t amount = m_hub.options().dailyBonus;
    if (amount <= 0) return;
    const int64_t at = now();
    m_store.claimBonus(account, turkeyDay(at), amount, at,
                       to.later([this, account](Peer& peer, std::optional<int64_t> paid) {
                           if (!paid) return peer.send(wire::toast(kNotWrittenToast));
                           if (*paid == 0) return;
                           peer.send(wire::bonusCredited(*paid));
                           credited(peer, account);
                       }));
}

void Extras::advertLoaded(const Reply& to, int64_t account) {
    m_store.advertLoaded(account, m_hub.clock().unixMilliseconds(),
                         to.later([](Peer& peer, std::optional<int64_t> marked) {
                             if (marked.value_or(0) > 0) peer.send(wire::com("ral"));
                         }));
}

// The server cannot see the advert, only the time: a reward claimed before the advert could
// have run to its end is not paid (and the offer stays open for the honest claim after it).
void Extras::reward(const Reply& to, int64_t account, const std::string& address) {
    ExtrasStore::RewardClaim claim;
    claim.account = account;
    claim.address = address;
    claim.atMs = m_hub.clock().unixMilliseconds();
    claim.day = turkeyDay(claim.atMs / 1000);
    claim.advertMs = static_cast<int64_t>(m_hub.options().advertSeconds * 1000);
    claim.perAccount = kAdvertsPerDay;
    claim.perAddress = kAdvertsPerAddressPerDay;
    m_store.rewardAdvert(claim,
                         to.later([this, to, account](Peer& peer, std::optional<int64_t> paid) {
                             if (!paid) return peer.send(wire::toast(kNotWrittenToast));
                             if (*paid == 0) return;
                             peer.send(wire::advertCredited(*paid));
                             credited(peer, account);
                             offerAdvert(to, account, true);
                         }));
}

void Extras::offerAdvert(const Reply& to, int64_t account, bool reoffer) {
    const int64_t amount = m_hub.options().advertReward;
    if (amount <= 0) return;
    const int64_t at = now();
    m_store.offerAdvert(account, turkeyDay(at), amount, at, kAdvertsPerDay, reoffer,
                        to.later([](Peer& peer, std::optional<int64_t> offered) {
                            if (offered.value_or(0) > 0) peer.send(wire::advertOffer(*offered));
                        }));
}

void Extras::credited(Peer& to, int64_t account) {
    const int64_t balance = m_hub.db().balance(account);
    to.send(wire::ownChips(account, balance));
    m_hub.social().chipsChanged(account, balance);
}

}  // namespace okey::server
