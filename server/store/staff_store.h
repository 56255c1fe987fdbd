#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace okey::server {

// The kinds of sanction, numbered as the client's "bantype" names them.
enum class SanctionKind : int {
    mute = 0,         // his chat reaches nobody
    banSwearing = 1,  // no login
    banCheating = 2,  // no login (cheating, passing chips to another account)
    warning = 3,      // a notice he sees once
    suspension = 4,   // no login
};

// Whether the kind keeps the player from logging in.
constexpr bool blocksLogin(SanctionKind kind) {
    return kind == SanctionKind::banSwearing || kind == SanctionKind::banCheating ||
           kind == SanctionKind::suspension;
}

struct Sanction {
    int64_t id = 0;
    int64_t account = 0;
    SanctionKind kind = SanctionKind::warning;
    int64_t from = 0;   // Unix seconds
    int64_t until = 0;  // it ends by itself then
    int64_t by = 0;     // the staff member
};

// One row of the staff's audit trail: who did what to whom, and how it ended.
struct StaffAction {
    int64_t at = 0;
    int64_t staff = 0;
    std::string action;
    std::optional<int64_t> target;
    std::optional<int64_t> days;
    std::string outcome;
};

// Logins, online time and the devices accounts logged in from; sanctions; the staff's audit
// trail. Shares the store's connection and lock; times are the caller's clock, in Unix seconds.
// Device ids are login keys: only their SHA-256 is kept, enough to tell two accounts apart.
class StaffStore {
  public:
    explicit StaffStore(Database& store);

    // A login from `address` on `device` (empty when unknown); the login's record number.
    int64_t recordLogin(int64_t account, int64_t at, const std::string& address,
                        const std::string& device);
    // The login ended at `at`: its time joins the account's totals, today's part apart
    // (`day` is the calendar day of `at`, `dayStart` when that day began).
    void recordLogout(int64_t login, int64_t at, int64_t day, int64_t dayStart);
    // The players of the latest logins, the newest first, each once.
    std::vector<Account> lastLogins(size_t limit);

    struct OnlineTime {
        int64_t today = 0;
        int64_t total = 0;
    };
    // Seconds online in finished logins: in all, and on calendar day `day`.
    OnlineTime onlineTime(int64_t account, int64_t day);
    // Accounts that logged in from a device or a network address this account logged in from
    // (of his 100 latest of each); at most `limit`, the account itself left out.
    std::vector<Account> sharingDeviceOrAddress(int64_t account, size_t limit);
    // Whether an account banned or suspended at `since` or later (and not lifted) logged in from
    // `address`.
    bool bannedFromAddress(const std::string& address, int64_t since);
    // When the account was made; nothing for an unknown account.
    std::optional<int64_t> registeredAt(int64_t account);

    // The two writes below go through the store's writer, `done` hearing of them once they are
    // in the file (on the writer's thread, as Database::Counted does), or of nothing when the
    // write failed, and then nothing changed.
    //
    // A new sanction. A mute replaces the mute in force and a ban or suspension replaces the
    // one in force (the newest word of the staff counts); warnings add up.
    void impose(int64_t account, SanctionKind kind, int64_t from, int64_t until, int64_t by,
                std::function<void(std::optional<Sanction>)> done);
    // Ends every sanction in force at `at`, warnings not yet seen too; `done` hears how many it
    // ended.
    void liftAll(int64_t account, int64_t at, int64_t by, Database::Counted done);
    // The sanctions in force at `at`, the ones that keep him out first, then the mute, then
    // warnings, the newest first.
    std::vector<Sanction> inForce(int64_t account, int64_t at);
    // The end of his mute, when one is in force at `at`.
    std::optional<int64_t> mutedUntil(int64_t account, int64_t at);
    // Warnings in force he has not seen, the oldest first, marked seen.
    std::vector<Sanction> takeUnseenWarnings(int64_t account, int64_t at);

    void audit(const StaffAction& action);
    // The newest first.
    std::vector<StaffAction> recentActions(size_t limit);

  private:
    Database& m_store;
};

}  // namespace okey::server
