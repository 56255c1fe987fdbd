#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "server/store/database.h"

namespace okey::server {

// The daily bonus taken and the rewarded adverts offered. Their chips go through the ledger
// ("bonus", "reward") in the same transaction that writes the claim, so a claim is paid
// exactly once. Shares the store's connection and lock; `day` is a calendar day number, times
// are the caller's clock in Unix seconds.
class ExtrasStore {
  public:
    explicit ExtrasStore(Database& store);

    // Read beside the writer: a claim still on its way to the file is not seen.
    bool bonusTaken(int64_t account, int64_t day);
    // Each write below goes through the store's writer, and `done` hears what it came to once it
    // is in the file (nothing when it failed): the chips paid, the offer's amount, the offers
    // marked, 0 for none.

    // Credits `amount` as the bonus of `day` unless he took it already.
    void claimBonus(int64_t account, int64_t day, int64_t amount, int64_t at,
                    Database::Counted done);
    // His open offer, made again with `reoffer` (the advert of a new screen has to load anew)
    // and else left as it is (0); without one, a new offer of `amount` when fewer than `perDay`
    // were made on `day`.
    void offerAdvert(int64_t account, int64_t day, int64_t amount, int64_t at, int64_t perDay,
                     bool reoffer, Database::Counted done);
    // The open offer's advert has loaded (at `atMs`, Unix milliseconds), unless it had already;
    // 0 when no offer is open.
    void advertLoaded(int64_t account, int64_t atMs, Database::Counted done);

    struct RewardClaim {
        int64_t account = 0;
        std::string address;     // where the claim comes from
        int64_t atMs = 0;        // Unix milliseconds
        int64_t day = 0;         // the calendar day of `atMs`
        int64_t advertMs = 0;    // how long its advert runs
        int64_t perAccount = 0;  // payments a day, at most
        int64_t perAddress = 0;
    };
    // Pays the open offer and closes it, when its advert loaded at least `advertMs` before and
    // neither the account nor the address has had its payments of the day.
    void rewardAdvert(const RewardClaim& claim, Database::Counted done);

  private:
    Database& m_store;
};

}  // namespace okey::server
