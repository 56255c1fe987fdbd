/*
 * Finds, creates and renames accounts, which are keyed by a hashed device id or by a social id. A
 * lookup goes through a reader connection; a creation uses the write connection and looks the key
 * up again there, so an account made between the two steps is returned rather than made twice. One
 * form of creation commits before it returns, the other is posted to the writer, and both rest on
 * keyedOrNew. The inserts leave the chips at 0 and addChips brings them, so creation has to run
 * inside a write transaction.
 */
#include <optional>

#include "server/lobby/names.h"
#include "server/log.h"
#include "server/store/database_internal.h"
#include "server/store/digest.h"

// Accounts: guests by device, players of the social network, bots; their names.
namespace okey::server {
namespace {

// Random guest names are tried a few times while most are free; numbered names take over after.
constexpr int kGuestNameTries = 8;
constexpr int kSocialNameTries = 20;
// Numbers taken by hand (a rename) are skipped for good, so a long run of them costs one login
// once; the bound only keeps a single login from looping under the lock.
constexpr int kNumberedNameTries = 1000;

}  // namespace

// Databases of earlier versions kept device ids as they came; each becomes its hash once.
void Database::hashStoredDeviceIds() {
    // The ids are gathered first, and the reading statement is gone before the updates begin.
    // Values that already pass isStoredDeviceKey are left out: a second run finds nothing to do,
    // and no hash is hashed again.
    std::vector<std::pair<int64_t, std::string>> plain;
    {
        Statement q(m_db, "SELECT id, device_id FROM accounts WHERE device_id IS NOT NULL");
        while (q.step()) {
            std::string stored = q.text(1);
            if (!isStoredDeviceKey(stored)) plain.emplace_back(q.integer(0), std::move(stored));
        }
    }
    if (plain.empty()) return;
    // One transaction covers all the rows, so a failure half way leaves the ids as they were and
    // the next run meets the same list.
    Transaction tx(m_db);
    Statement update(m_db, "UPDATE accounts SET device_id = ? WHERE id = ?");
    for (const auto& [id, device] : plain) {
        update.reset();
        update.bind(1, storedDeviceKey(device)).bind(2, id).run();
    }
    tx.commit();
}

// Throws when the id has no row, so callers check first, as account() does, or bring an id they
// have just read or inserted. The chips are the stored ones; whoever hands the account out passes
// it through withHeldChips.
Account Database::readAccount(SqlConnection* db, int64_t id) {
    Statement q(db, "SELECT id, name, chips, bot, social_id FROM accounts WHERE id = ?");
    q.bind(1, id);
    if (!q.step()) throw SqlError("no account " + std::to_string(id));
    Account a;
    a.id = q.integer(0);
    a.name = q.text(1);
    a.chips = q.integer(2);
    a.bot = q.integer(3) != 0;
    // The column is signed and social ids are not: the cast here undoes the one made when binding,
    // so ids above the signed range come back whole. NULL becomes 0, which in a LoginKey means no
    // social id.
    a.socialId = q.isNull(4) ? 0 : static_cast<uint64_t>(q.integer(4));
    return a;
}

// A social id other than 0 decides the lookup alone, and the device is then ignored.
std::optional<Account> Database::keyedAccount(SqlConnection* db, const LoginKey& key) {
    std::optional<Statement> q;
    if (key.social != 0) {
        q.emplace(db, "SELECT id FROM accounts WHERE social_id = ?");
        q->bind(1, static_cast<int64_t>(key.social));
    } else {
        // A row that has a social id as well is not found by its device id. The key is hashed
        // before the comparison because the column holds hashes.
        q.emplace(db, "SELECT id FROM accounts WHERE device_id = ? AND social_id IS NULL");
        q->bind(1, storedDeviceKey(key.device));
    }
    if (!q->step()) return std::nullopt;
    return readAccount(db, q->integer(0));
}

// Inside a write transaction. Nothing when every try is taken; the numbers skipped are written
// all the same, so the caller commits either way.
std::optional<std::string> Database::freeName(const std::function<std::string(int)>& makeName,
                                              int tries) {
    Statement taken(m_db, "SELECT 1 FROM accounts WHERE name = ?");
    auto isFree = [&taken](const std::string& name) {
        taken.reset();
        taken.bind(1, name);
        return !taken.step();
    };
    for (int attempt = 0; attempt < tries; ++attempt) {
        std::string name = makeName(attempt);
        if (isFree(name)) return name;
    }
    // The caller's own names are used up, so the shared counter takes over. If next is 41 and the
    // names for 41 and 42 are taken, the loop ends with the name for 43 and number at 44; 44 is
    // written back, and the next login starts there.
    uint64_t number = 0;
    {
        Statement next(m_db, "SELECT next FROM guest_numbers");
        if (!next.step()) throw SqlError("no guest number");
        number = static_cast<uint64_t>(next.integer(0));
    }
    std::optional<std::string> found;
    for (int attempt = 0; attempt < kNumberedNameTries && !found; ++attempt) {
        std::string name = numberedGuestName(number++);
        if (isFree(name)) found = std::move(name);
    }
    Statement write(m_db, "UPDATE guest_numbers SET next = ?");
    write.bind(1, static_cast<int64_t>(number)).run();
    return found;
}

// The insert has not run yet when it comes here; insertedId() runs it and gives the new id. The
// sign-up chips then go through addChips, so the ledger has a row for them from the first balance
// on.
int64_t Database::signUp(Statement& insert) {
    const int64_t id = insert.insertedId();
    addChips(id, kNewAccountChips, "signup", std::nullopt);
    return id;
}

// Accounts are written at once, never queued: a login reads them beside the writer's commits.
std::optional<Account> Database::findKeyed(const LoginKey& key) {
    auto reader = this->reader();
    auto account = keyedAccount(reader.db, key);
    if (account) return withHeldChips(*account);
    return account;
}

// Needs an open write transaction on m_db, for the name counter and for addChips. Empty means that
// no free name was found; an account that already has the key is returned as it is, and its name
// and chips are not touched.
std::optional<int64_t> Database::keyedOrNew(const LoginKey& key,
                                            const std::function<std::string(int)>& makeName,
                                            int tries) {
    if (auto account = keyedAccount(m_db, key)) return account->id;
    const auto name = freeName(makeName, tries);
    if (!name) return std::nullopt;
    std::optional<Statement> insert;
    if (key.social != 0) {
        insert.emplace(m_db,
                       "INSERT INTO accounts (social_id, name, chips, created_at) "
                       "VALUES (?, ?, 0, ?) RETURNING id");
        insert->bind(1, static_cast<int64_t>(key.social));
    } else {
        insert.emplace(m_db,
                       "INSERT INTO accounts (device_id, name, chips, created_at) "
                       "VALUES (?, ?, 0, ?) RETURNING id");
        insert->bind(1, storedDeviceKey(key.device));
    }
    insert->bind(2, *name).bind(3, now());
    return signUp(*insert);
}

Account Database::createKeyed(const LoginKey& key, const std::function<std::string(int)>& makeName,
                              int tries) {
    // Taken before the Write, whose constructor resets state that all writes of this Database
    // share.
    std::lock_guard lock(m_mutex);
    Write tx(*this);
    const auto id = keyedOrNew(key, makeName, tries);
    // The guest numbers skipped stay skipped either way.
    tx.commit();
    if (!id) throw SqlError("no free name for a new account");
    return withHeldChips(readAccount(m_db, *id));
}

// The writer makes it (and the device's account made meanwhile is found there, as above); the
// sign-up chips reach memory with the commit, before `done` hears of the account.
void Database::createQueued(LoginKey key, std::function<std::string(int)> makeName, int tries,
                            Made done) {
    // Shared by the two functions below: the first fills it during the write, the second reads it
    // after. It stays empty when no name was free, which is not an error of the write itself.
    auto made = std::make_shared<std::optional<Account>>();
    post(
        [this, key = std::move(key), makeName = std::move(makeName), tries, made](SqlConnection*) {
            if (const auto id = keyedOrNew(key, makeName, tries)) *made = readAccount(m_db, *id);
        },
        [this, made, done = std::move(done)](bool written) {
            // Two cases end without an account: the write failed, or it went through but found no
            // name. Only the second is logged here.
            if (!written || !*made) {
                if (written) logLine("store: no free name for a new account");
                return done(std::nullopt);
            }
            done(withHeldChips(**made));
        });
}

// The attempt number is ignored, since each call draws a new random value. The function keeps
// `this`, so it must not outlive the Database.
std::function<std::string(int)> Database::randomGuestName() {
    // Called under the lock, which the random names need.
    return [this](int) { return guestName(m_nameRandom()); };
}

// The plain name comes first, then suffixes from 2 on: "Ada", "Ada2", "Ada3", and with 20 tries
// "Ada20" is the last before the numbered guest names.
std::function<std::string(int)> Database::numberedSocialName(const std::string& name) {
    return [name](int attempt) { return attempt == 0 ? name : name + std::to_string(attempt + 1); };
}

std::optional<Account> Database::findDeviceAccount(const std::string& deviceId) {
    return findKeyed({deviceId, 0});
}

Account Database::createDeviceAccount(const std::string& deviceId,
                                      const std::function<std::string(int)>& makeName) {
    // An empty makeName stands for the random guest names.
    return createKeyed({deviceId, 0}, makeName ? makeName : randomGuestName(), kGuestNameTries);
}

void Database::createDeviceAccount(const std::string& deviceId, Made done) {
    createQueued({deviceId, 0}, randomGuestName(), kGuestNameTries, std::move(done));
}

std::optional<Account> Database::findSocialAccount(uint64_t socialId) {
    return findKeyed({{}, socialId});
}

Account Database::createSocialAccount(uint64_t socialId, const std::string& name) {
    return createKeyed({{}, socialId}, numberedSocialName(name), kSocialNameTries);
}

void Database::createSocialAccount(uint64_t socialId, const std::string& name, Made done) {
    createQueued({{}, socialId}, numberedSocialName(name), kSocialNameTries, std::move(done));
}

Account Database::deviceLogin(const std::string& deviceId,
                              const std::function<std::string(int)>& makeName) {
    if (auto account = findDeviceAccount(deviceId)) return *account;
    return createDeviceAccount(deviceId, makeName);
}

Account Database::socialLogin(uint64_t socialId, const std::string& name) {
    if (auto account = findSocialAccount(socialId)) return *account;
    return createSocialAccount(socialId, name);
}

// Like a sign-up, the row starts at 0 chips and the amount arrives as a ledger movement. The name
// is used as given, without a search for a free one.
Account Database::createBot(const std::string& name, int64_t chips) {
    std::lock_guard lock(m_mutex);
    Write tx(*this);
    Statement insert(m_db,
                     "INSERT INTO accounts (name, chips, bot, created_at) VALUES (?, 0, 1, ?) "
                     "RETURNING id");
    const int64_t id = insert.bind(1, name).bind(2, now()).insertedId();
    addChips(id, chips, "bot_topup", std::nullopt);
    tx.commit();
    return withHeldChips(readAccount(m_db, id));
}

std::vector<Account> Database::bots() {
    std::lock_guard lock(m_mutex);
    // The ids are read to the end before readAccount opens a statement of its own for each.
    std::vector<int64_t> ids;
    Statement q(m_db, "SELECT id FROM accounts WHERE bot = 1 ORDER BY id");
    while (q.step()) ids.push_back(q.integer(0));
    std::vector<Account> result;
    for (int64_t id : ids) result.push_back(withHeldChips(readAccount(m_db, id)));
    return result;
}

std::optional<Account> Database::account(int64_t id) {
    auto reader = this->reader();
    // Looked up first because readAccount throws for an id without a row, while here that is an
    // ordinary answer.
    Statement q(reader.db, "SELECT 1 FROM accounts WHERE id = ?");
    q.bind(1, id);
    if (!q.step()) return std::nullopt;
    return withHeldChips(readAccount(reader.db, id));
}

// True when the account bears the name afterwards, including when it already did. False when
// another account has it, or when no row has this id and the update changes nothing.
bool Database::renameOn(SqlConnection* db, int64_t id, const std::string& name) {
    Statement taken(db, "SELECT id FROM accounts WHERE name = ?");
    taken.bind(1, name);
    if (taken.step()) return taken.integer(0) == id;
    Statement update(db, "UPDATE accounts SET name = ? WHERE id = ?");
    update.bind(1, name).bind(2, id).run();
    return db->changes() == 1;
}

bool Database::rename(int64_t id, const std::string& name) {
    // Held over both the check and the update, so no other holder of the lock can take the name
    // between them.
    std::lock_guard lock(m_mutex);
    return renameOn(m_db, id, name);
}

}  // namespace okey::server
