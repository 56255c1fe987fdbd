-- A file of the server from before its schema's numbered steps, as sqlite3 .dump writes it:
-- every table of that server, with a few rows in each.
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    device_id TEXT UNIQUE,
    social_id INTEGER UNIQUE,
    name TEXT NOT NULL UNIQUE,
    chips INTEGER NOT NULL CHECK (chips >= 0),
    bot INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
INSERT INTO accounts VALUES(1,'sha256:e13d86e11689d3f85975e6a0359f8bed67e03a82c907e67968f8cfcc925bbaf0',NULL,'Ali',9850,0,1700000000);
INSERT INTO accounts VALUES(2,NULL,4242,'Veli',9950,0,1700000001);
INSERT INTO accounts VALUES(3,NULL,NULL,'Bot',5000000000,1,1700000002);
INSERT INTO accounts VALUES(4,'sha256:9b03bd19f9d5570d829ed2eda88b07e57b33c0a602f88cfa0d8283c087bd3d14',NULL,'Ayşe',10000,0,1700000003);
CREATE TABLE guest_numbers (next INTEGER NOT NULL);
INSERT INTO guest_numbers VALUES(7);
CREATE TABLE hands (
    id INTEGER PRIMARY KEY,
    table_id INTEGER NOT NULL,
    pot INTEGER NOT NULL CHECK (pot >= 0),
    open INTEGER NOT NULL,
    winner INTEGER,
    started_at INTEGER NOT NULL,
    ended_at INTEGER
);
INSERT INTO hands VALUES(1,1,0,0,2,1700000100,1700000200);
INSERT INTO hands VALUES(2,1,200,1,NULL,1700000300,NULL);
CREATE TABLE ledger (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    delta INTEGER NOT NULL,
    reason TEXT NOT NULL,
    hand_id INTEGER REFERENCES hands(id),
    at INTEGER NOT NULL
);
INSERT INTO ledger VALUES(1,1,10000,'signup',NULL,1700000000);
INSERT INTO ledger VALUES(2,2,10000,'signup',NULL,1700000001);
INSERT INTO ledger VALUES(3,3,5000000000,'bot_topup',NULL,1700000002);
INSERT INTO ledger VALUES(4,4,10000,'signup',NULL,1700000003);
INSERT INTO ledger VALUES(5,1,-50,'stake',1,1700000100);
INSERT INTO ledger VALUES(6,2,-50,'stake',1,1700000100);
INSERT INTO ledger VALUES(7,2,100,'win',1,1700000200);
INSERT INTO ledger VALUES(8,1,-100,'stake',2,1700000300);
INSERT INTO ledger VALUES(9,2,-100,'stake',2,1700000300);
CREATE TABLE stats (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    played INTEGER NOT NULL DEFAULT 0,
    won INTEGER NOT NULL DEFAULT 0,
    hands_left INTEGER NOT NULL DEFAULT 0
);
INSERT INTO stats VALUES(1,1,0,1);
INSERT INTO stats VALUES(2,1,1,0);
CREATE TABLE friendships (
    low_id INTEGER NOT NULL REFERENCES accounts(id),
    high_id INTEGER NOT NULL REFERENCES accounts(id),
    since INTEGER NOT NULL,
    PRIMARY KEY (low_id, high_id),
    CHECK (low_id < high_id)
);
INSERT INTO friendships VALUES(1,2,1700000400);
CREATE TABLE friend_requests (
    from_id INTEGER NOT NULL REFERENCES accounts(id),
    to_id INTEGER NOT NULL REFERENCES accounts(id),
    at INTEGER NOT NULL,
    delivered INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (from_id, to_id)
);
INSERT INTO friend_requests VALUES(4,1,1700000500,0);
CREATE TABLE friend_requests_shown (
    from_id INTEGER NOT NULL REFERENCES accounts(id),
    to_id INTEGER NOT NULL REFERENCES accounts(id),
    at INTEGER NOT NULL,
    PRIMARY KEY (from_id, to_id)
);
INSERT INTO friend_requests_shown VALUES(4,1,1700000501);
CREATE TABLE kept_lines (
    id INTEGER PRIMARY KEY,
    from_id INTEGER NOT NULL REFERENCES accounts(id),
    to_id INTEGER NOT NULL REFERENCES accounts(id),
    line TEXT NOT NULL,
    at INTEGER NOT NULL
);
INSERT INTO kept_lines VALUES(1,1,2,'selam ''dost''',1700000600);
CREATE TABLE mutes (
    viewer_id INTEGER NOT NULL REFERENCES accounts(id),
    muted_id INTEGER NOT NULL REFERENCES accounts(id),
    at INTEGER NOT NULL,
    PRIMARY KEY (viewer_id, muted_id)
);
INSERT INTO mutes VALUES(2,4,1700000601);
CREATE TABLE player_records (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    lost INTEGER NOT NULL DEFAULT 0,
    max_win INTEGER NOT NULL DEFAULT 0,
    max_chips INTEGER NOT NULL DEFAULT 0,
    last_seen INTEGER
);
INSERT INTO player_records VALUES(2,0,100,10050,1700000700);
CREATE TABLE name_keys (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    exact TEXT NOT NULL,
    folded TEXT NOT NULL
);
INSERT INTO name_keys VALUES(1,'ali','ali');
INSERT INTO name_keys VALUES(2,'veli','veli');
INSERT INTO name_keys VALUES(4,'ayse','ayse');
CREATE TABLE complaints (
    id INTEGER PRIMARY KEY,
    at INTEGER NOT NULL,
    reporter_id INTEGER NOT NULL REFERENCES accounts(id),
    reported_id INTEGER NOT NULL REFERENCES accounts(id),
    text TEXT NOT NULL,
    read_at INTEGER  -- when the staff listed it; NULL while it waits
);
INSERT INTO complaints VALUES(1,1700000800,1,4,'rude',NULL);
CREATE TABLE gifts (
    id INTEGER PRIMARY KEY,
    at INTEGER NOT NULL,
    from_id INTEGER NOT NULL REFERENCES accounts(id),
    to_id INTEGER NOT NULL REFERENCES accounts(id),
    gift INTEGER NOT NULL,
    price INTEGER NOT NULL CHECK (price > 0),
    table_id INTEGER NOT NULL
);
INSERT INTO gifts VALUES(1,1700000900,1,2,3,50,1);
CREATE TABLE weekly_results (
    week_start INTEGER NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    won INTEGER NOT NULL,
    PRIMARY KEY (week_start, account_id)
);
INSERT INTO weekly_results VALUES(1699833600,2,100);
CREATE TABLE logins (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    at INTEGER NOT NULL,
    ended_at INTEGER,
    address TEXT NOT NULL,
    device_hash TEXT
);
INSERT INTO logins VALUES(1,1,1700000000,1700000500,'203.0.113.5','h1');
CREATE TABLE player_presence (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    last_login INTEGER NOT NULL,
    total_seconds INTEGER NOT NULL DEFAULT 0,
    day INTEGER NOT NULL DEFAULT 0,
    day_seconds INTEGER NOT NULL DEFAULT 0
);
INSERT INTO player_presence VALUES(1,1700000000,500,19675,500);
CREATE TABLE account_devices (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    device_hash TEXT NOT NULL,
    last_at INTEGER NOT NULL,
    PRIMARY KEY (account_id, device_hash)
);
INSERT INTO account_devices VALUES(1,'h1',1700000000);
CREATE TABLE sanctions (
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
INSERT INTO sanctions VALUES(1,4,1,1700001000,1800000000,2,NULL,NULL,NULL);
CREATE TABLE staff_audit (
    id INTEGER PRIMARY KEY,
    at INTEGER NOT NULL,
    staff_id INTEGER NOT NULL REFERENCES accounts(id),
    action TEXT NOT NULL,
    target_id INTEGER,
    days INTEGER,
    outcome TEXT NOT NULL
);
INSERT INTO staff_audit VALUES(1,1700001000,2,'mute',4,7,'done');
CREATE TABLE bonus_claims (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    day INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    at INTEGER NOT NULL,
    PRIMARY KEY (account_id, day)
);
INSERT INTO bonus_claims VALUES(1,19675,500,1700001100);
CREATE TABLE advert_offers (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    day INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    offered_at INTEGER NOT NULL,
    loaded_at INTEGER,
    paid_at INTEGER
, loaded_ms INTEGER, paid_day INTEGER, paid_from TEXT);
INSERT INTO advert_offers VALUES(1,1,19675,200,1700001200,1700001201,1700001230,1700001201000,19675,'203.0.113.5');
CREATE INDEX ledger_by_hand ON ledger(hand_id);
CREATE INDEX friendships_by_high ON friendships(high_id);
CREATE INDEX friend_requests_to ON friend_requests(to_id, delivered, at);
CREATE INDEX kept_lines_to ON kept_lines(to_id, id);
CREATE INDEX kept_lines_pair ON kept_lines(from_id, to_id, id);
CREATE INDEX name_keys_exact ON name_keys(exact);
CREATE INDEX name_keys_folded ON name_keys(folded);
CREATE INDEX complaints_by_reporter ON complaints(reporter_id, at);
CREATE INDEX complaints_by_reported ON complaints(reported_id, at);
CREATE INDEX weekly_results_by_won ON weekly_results(week_start, won DESC, account_id);
CREATE INDEX accounts_by_chips ON accounts(bot, chips DESC, id);
CREATE INDEX stats_by_played ON stats(played DESC, account_id);
CREATE INDEX logins_by_account ON logins(account_id, id);
CREATE INDEX logins_by_address ON logins(address, account_id);
CREATE INDEX player_presence_by_login ON player_presence(last_login);
CREATE INDEX account_devices_by_device ON account_devices(device_hash);
CREATE INDEX sanctions_by_account ON sanctions(account_id, ends_at);
CREATE INDEX sanctions_by_start ON sanctions(starts_at);
CREATE INDEX advert_offers_by_account ON advert_offers(account_id, day);
CREATE INDEX advert_offers_open ON advert_offers(account_id, paid_at);
CREATE INDEX complaints_waiting ON complaints(read_at, id);
CREATE INDEX advert_offers_paid_by_account ON advert_offers(account_id, paid_day);
CREATE INDEX advert_offers_paid_from ON advert_offers(paid_from, paid_day);
COMMIT;
