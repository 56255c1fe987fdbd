/*
 * Holds the SQL that builds the SQLite database and lists it as numbered steps. Step 1 brings a
 * new or older file to one common shape: it creates what is absent, adds the columns that older
 * tables lack, and then makes the indexes that need those columns. Step 2 builds on the hands
 * table of step 1, so the order of the steps matters.
 */
#include "server/store/added_column.h"
#include "server/store/migrations.h"

// SQLite's schema, step by step. Chips are INTEGER, which SQLite keeps in 64 bits; an
// INTEGER PRIMARY KEY is the row's id, given by SQLite when an insert leaves it out.
namespace okey::server {
namespace {

// ALTER TABLE has no IF NOT EXISTS for columns in SQLite, so this text fails if it is run twice on
// one file. The default fills the rows already there with node 1. The index holds open hands only:
// it stays small however many hands are finished, and SQLite uses it only for queries that
// themselves ask for open = 1.
const char* kHandNode = R"sql(
ALTER TABLE hands ADD COLUMN node INTEGER NOT NULL DEFAULT 1;
CREATE INDEX IF NOT EXISTS hands_open_by_node ON hands(node) WHERE open = 1;
)sql";

// Accounts, hands and the ledger.
const char* kLedger = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    device_id TEXT UNIQUE,
    social_id INTEGER UNIQUE,
    name TEXT NOT NULL UNIQUE,
    chips INTEGER NOT NULL CHECK (chips >= 0),
    bot INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
-- One row: the number of the next "Misafir" name once the plain guest names are used up.
CREATE TABLE IF NOT EXISTS guest_numbers (next INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS hands (
    id INTEGER PRIMARY KEY,
    table_id INTEGER NOT NULL,
    pot INTEGER NOT NULL CHECK (pot >= 0),
    open INTEGER NOT NULL,
    winner INTEGER,
    started_at INTEGER NOT NULL,
    ended_at INTEGER
);
CREATE TABLE IF NOT EXISTS ledger (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    delta INTEGER NOT NULL,
    reason TEXT NOT NULL,
    hand_id INTEGER REFERENCES hands(id),
    at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_by_hand ON ledger(hand_id);
-- Hands played, won and left while they ran, per account.
CREATE TABLE IF NOT EXISTS stats (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    played INTEGER NOT NULL DEFAULT 0,
    won INTEGER NOT NULL DEFAULT 0,
    hands_left INTEGER NOT NULL DEFAULT 0
);
)sql";

// Players' dealings with each other, and the leaderboards. The CHECK on friendships lets a pair be
// stored one way round only: accounts 9 and 4 are the row (4, 9), and (9, 4) is refused. The
// primary key finds a player's friends where he is the lower id, friendships_by_high where he is
// the higher, so a full list needs both. Friend requests and mutes have a direction instead: 4 to
// 9 and 9 to 4 are two rows. The last two indexes are on accounts and stats, which kLedger
// creates.
const char* kSocial = R"sql(
-- One row per pair, the smaller id first.
CREATE TABLE IF NOT EXISTS friendships (
    low_id INTEGER NOT NULL REFERENCES accounts(id),
    high_id INTEGER NOT NULL REFERENCES accounts(id),
    since INTEGER NOT NULL,
    PRIMARY KEY (low_id, high_id),
    CHECK (low_id < high_id)
);
CREATE INDEX IF NOT EXISTS friendships_by_high ON friendships(high_id);
CREATE TABLE IF NOT EXISTS friend_requests (
    from_id INTEGER NOT NULL REFERENCES accounts(id),
    to_id INTEGER NOT NULL REFERENCES accounts(id),
    at INTEGER NOT NULL,
    delivered INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (from_id, to_id)
);
CREATE INDEX IF NOT EXISTS friend_requests_to ON friend_requests(to_id, delivered, at);
-- When a request last reached the asked player's screen; kept when the request goes (taken
-- back, declined, accepted), so asking again cannot show it again sooner.
CREATE TABLE IF NOT EXISTS friend_requests_shown (
    from_id INTEGER NOT NULL REFERENCES accounts(id),
    to_id INTEGER NOT NULL REFERENCES accounts(id),
    at INTEGER NOT NULL,
    PRIMARY KEY (from_id, to_id)
);
CREATE TABLE IF NOT EXISTS kept_lines (
    id INTEGER PRIMARY KEY,
    from_id INTEGER NOT NULL REFERENCES accounts(id),
    to_id INTEGER NOT NULL REFERENCES accounts(id),
    line TEXT NOT NULL,
    at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS kept_lines_to ON kept_lines(to_id, id);
CREATE INDEX IF NOT EXISTS kept_lines_pair ON kept_lines(from_id, to_id, id);
CREATE TABLE IF NOT EXISTS mutes (
    viewer_id INTEGER NOT NULL REFERENCES accounts(id),
    muted_id INTEGER NOT NULL REFERENCES accounts(id),
    at INTEGER NOT NULL,
    PRIMARY KEY (viewer_id, muted_id)
);
CREATE TABLE IF NOT EXISTS player_records (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    lost INTEGER NOT NULL DEFAULT 0,
    max_win INTEGER NOT NULL DEFAULT 0,
    max_chips INTEGER NOT NULL DEFAULT 0,
    last_seen INTEGER
);
-- Each account's name as a reader sees it (look_alike.h), so that no two names read alike.
CREATE TABLE IF NOT EXISTS name_keys (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    exact TEXT NOT NULL,
    folded TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS name_keys_exact ON name_keys(exact);
CREATE INDEX IF NOT EXISTS name_keys_folded ON name_keys(folded);
CREATE TABLE IF NOT EXISTS complaints (
    id INTEGER PRIMARY KEY,
    at INTEGER NOT NULL,
    reporter_id INTEGER NOT NULL REFERENCES accounts(id),
    reported_id INTEGER NOT NULL REFERENCES accounts(id),
    text TEXT NOT NULL,
    read_at INTEGER  -- when the staff listed it; NULL while it waits
);
CREATE INDEX IF NOT EXISTS complaints_by_reporter ON complaints(reporter_id, at);
CREATE INDEX IF NOT EXISTS complaints_by_reported ON complaints(reported_id, at);
CREATE TABLE IF NOT EXISTS gifts (
    id INTEGER PRIMARY KEY,
    at INTEGER NOT NULL,
    from_id INTEGER NOT NULL REFERENCES accounts(id),
    to_id INTEGER NOT NULL REFERENCES accounts(id),
    gift INTEGER NOT NULL,
    price INTEGER NOT NULL CHECK (price > 0),
    table_id INTEGER NOT NULL
);
-- Each index of the boards leads with what its query filters on and then follows its order, so
-- a board is a walk along the index that stops after its rows.
CREATE TABLE IF NOT EXISTS weekly_results (
    week_start INTEGER NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    won INTEGER NOT NULL,
    PRIMARY KEY (week_start, account_id)
);
CREATE INDEX IF NOT EXISTS weekly_results_by_won ON weekly_results(week_start, won DESC, account_id);
CREATE INDEX IF NOT EXISTS accounts_by_chips ON accounts(bot, chips DESC, id);
CREATE INDEX IF NOT EXISTS stats_by_played ON stats(played DESC, account_id);
)sql";

// The key of bonus_claims lets an account have one row per day, so a second claim for the same day
// is refused by the database itself. In advert_offers a NULL paid_at marks the open offer, and
// advert_offers_open finds it by account. That index is not unique, so the table alone does not
// hold a player to one open offer.
const char* kExtras = R"sql(
CREATE TABLE IF NOT EXISTS bonus_claims (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    day INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    at INTEGER NOT NULL,
    PRIMARY KEY (account_id, day)
);
-- An offer is open until it is paid; a player has at most one open.
CREATE TABLE IF NOT EXISTS advert_offers (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    day INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    offered_at INTEGER NOT NULL,
    loaded_at INTEGER,
    paid_at INTEGER
);
CREATE INDEX IF NOT EXISTS advert_offers_by_account ON advert_offers(account_id, day);
CREATE INDEX IF NOT EXISTS advert_offers_open ON advert_offers(account_id, paid_at);
)sql";
// Made once advert_offers holds the columns that tables of an older server lack: when its
// advert loaded (Unix milliseconds), and the day and address of the payment.
const char* kAdvertsPaid = R"sql(
CREATE INDEX IF NOT EXISTS advert_offers_paid_by_account ON advert_offers(account_id, paid_day);
CREATE INDEX IF NOT EXISTS advert_offers_paid_from ON advert_offers(paid_from, paid_day);
)sql";

// What the staff see and do. A login has a NULL ended_at until its logout is recorded. In
// player_presence last_login is the id of a login, not a time, and day_seconds counts only for the
// day stored beside it. A sanction is lifted by filling lifted_at, so its row stays as history;
// seen_at is NULL until a warning has been handed out. The primary keys of player_presence and
// account_devices are also what the ON CONFLICT clauses in StaffStore rely on. The target_id of
// staff_audit has no foreign key, so that it can hold an id no account has.
const char* kStaff = R"sql(
CREATE TABLE IF NOT EXISTS logins (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    at INTEGER NOT NULL,
    ended_at INTEGER,
    address TEXT NOT NULL,
    device_hash TEXT
);
CREATE INDEX IF NOT EXISTS logins_by_account ON logins(account_id, id);
CREATE INDEX IF NOT EXISTS logins_by_address ON logins(address, account_id);
-- One row per player: his latest login, and his time online in finished logins.
CREATE TABLE IF NOT EXISTS player_presence (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    last_login INTEGER NOT NULL,
    total_seconds INTEGER NOT NULL DEFAULT 0,
    day INTEGER NOT NULL DEFAULT 0,
    day_seconds INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS player_presence_by_login ON player_presence(last_login);
CREATE TABLE IF NOT EXISTS account_devices (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    device_hash TEXT NOT NULL,
    last_at INTEGER NOT NULL,
    PRIMARY KEY (account_id, device_hash)
);
CREATE INDEX IF NOT EXISTS account_devices_by_device ON account_devices(device_hash);
CREATE TABLE IF NOT EXISTS sanctions (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    kind INTEGER NOT NULL,
    starts_at INTEGER NOT NULL,
    ends_at INTEGER NOT NULL,
    given_by INTEGER NOT NULL REFERENCES accounts(id),
    seen_at INTEGER,
    lifted_at INTEGER,
    lifted_by INTEGER REFERENCES accounts(id)
);
CREATE INDEX IF NOT EXISTS sanctions_by_account ON sanctions(account_id, ends_at);
CREATE INDEX IF NOT EXISTS sanctions_by_start ON sanctions(starts_at);
-- The target is kept as the staff member typed it: a refused action may name no account.
CREATE TABLE IF NOT EXISTS staff_audit (
    id INTEGER PRIMARY KEY,
    at INTEGER NOT NULL,
    staff_id INTEGER NOT NULL REFERENCES accounts(id),
    action TEXT NOT NULL,
    target_id INTEGER,
    days INTEGER,
    outcome TEXT NOT NULL
);
)sql";

// Every table as the server had them when the steps began to be numbered. A file of an older
// server has some of them, some without the columns added since: those are added, every row
// kept.
void baseline(SqlConnection* db) {
    // First, because kSocial makes indexes on accounts and stats, and CREATE INDEX fails on a
    // table that does not exist.
    execute(db, kLedger);
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, even when it lacks a column,
    // so a stats table from an older file gets hands_left here. SQLite accepts a NOT NULL column
    // on an existing table only with a default; the old rows then read 0.
    addColumnUnlessPresent(db, "stats", "hands_left", "INTEGER NOT NULL DEFAULT 0");
    execute(db, kSocial);
    // Without a default, complaints already in an older file read NULL, which is to say they are
    // still waiting.
    addColumnUnlessPresent(db, "complaints", "read_at", "INTEGER");
    // Kept out of kSocial because it names read_at: on an older file the index could not be made
    // until the line above had added the column.
    execute(db, "CREATE INDEX IF NOT EXISTS complaints_waiting ON complaints(read_at, id)");
    execute(db, kExtras);
    // These three columns are not in the CREATE TABLE text, so a new database gets them here as
    // well. Offers stored before then hold NULL in them.
    addColumnUnlessPresent(db, "advert_offers", "loaded_ms", "INTEGER");
    addColumnUnlessPresent(db, "advert_offers", "paid_day", "INTEGER");
    addColumnUnlessPresent(db, "advert_offers", "paid_from", "TEXT");
    // Must follow the lines that add paid_day and paid_from, as both indexes are built on them.
    execute(db, kAdvertsPaid);
    execute(db, kStaff);
}

// Each hand names the node that opened it; the hands before there were nodes are the single
// node's, which runs as node 1.
void handsOfNodes(SqlConnection* db) {
    execute(db, kHandNode);
}

}  // namespace

const std::vector<Migration>& sqliteMigrations() {
    // Built on the first call and kept until the process ends, so the reference handed out stays
    // valid. A further change to the schema belongs in a new step with the next number, since a
    // file that has been through step 1 already has its tables and CREATE TABLE IF NOT EXISTS
    // would pass over them.
    static const std::vector<Migration> steps = {
        {1, &baseline},
        {2, &handsOfNodes},
    };
    return steps;
}

}  // namespace okey::server
