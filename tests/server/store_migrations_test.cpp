/*
 * Builds database files as earlier servers left them, lets `Database` open them, and reads them
 * again through plain SQLite to see what the opening did. A test writes its file from the dump,
 * changed by extra statements where it needs another age, and the `Database` lives in a block of
 * its own so that it is gone before the file is read. Files that may be migrated must keep their
 * rows and end at version 2; one with a higher version must be refused and keep its contents.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "server/store/database.h"
#include "server/store/sql.h"
#include "tests/server/disk_faults.h"

namespace okey::server {
namespace {

using testing_support::fileFigure;
using testing_support::TempFile;

// The file of a server from before the numbered steps, made from its dump.
void writeOldFile(const std::filesystem::path& file, const std::vector<std::string>& after = {}) {
    std::ifstream in(OKEY_SOURCE_DIR "/tests/server/data/store_before_versions.sql");
    std::stringstream dump;
    dump << in.rdbuf();
    sqlite3* raw = nullptr;
    // A fatal assertion leaves only this helper; the calling test carries on after it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, dump.str().c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(raw);
    // These run in the order given, which matters to callers: SQLite refuses to drop a column that
    // an index still uses.
    for (const auto& sql : after) {
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(raw);
    }
    sqlite3_close(raw);
}

// Every table's rows, each as its columns' text, in the order they are stored.
std::map<std::string, std::vector<std::string>> contents(const std::filesystem::path& file) {
    std::map<std::string, std::vector<std::string>> rows;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt* q = nullptr;
    // The table names come from the file itself, so a table that a migration adds or loses shows
    // up when two results are compared.
    sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                       &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    }
    sqlite3_finalize(q);
    for (const auto& table : tables) {
        sqlite3_prepare_v2(raw, ("SELECT * FROM " + table + " ORDER BY rowid").c_str(), -1, &q,
                           nullptr);
        // Made before the first row is read, so an empty table still has an entry and differs from
        // a missing one.
        auto& kept = rows[table];
        while (sqlite3_step(q) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(q); ++c) {
                const auto* text = sqlite3_column_text(q, c);
                // Each column ends in a bar: a row holding 2 and a null reads "2|NULL|". A column
                // added at the end of a table therefore only lengthens the text.
                row += (text ? reinterpret_cast<const char*>(text) : "NULL") + std::string("|");
            }
            kept.push_back(row);
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(raw);
    return rows;
}

TEST(StoreMigrations, AFileOfTodaysSchemaMigratesInPlaceKeepingEveryRow) {
    const TempFile temp("before-versions");
    writeOldFile(temp.path);
    const auto before = contents(temp.path);
    // Makes sure the dump really brought rows, since two empty results would compare equal.
    ASSERT_EQ(before.at("ledger").size(), 9u);
    {
        Database db(temp.path);
        // Five billion does not fit in 32 bits, so this also shows the balance is kept at full
        // width.
        EXPECT_EQ(db.balance(3), 5'000'000'000);
        EXPECT_EQ(db.account(4)->name, "Ayşe");
        const auto t = db.totals();
        EXPECT_EQ(t.balances + t.pots, t.granted);
    }
    auto after = contents(temp.path);
    EXPECT_EQ(after.at("schema_version"), std::vector<std::string>{"2|"});
    after.erase("schema_version");
    // Every hand of a server from before nodes is the single node's.
    auto expected = before;
    ASSERT_FALSE(expected.at("hands").empty());
    // The added column is the last one and holds 1, so a row "…|" is expected as "…|1|".
    for (auto& hand : expected.at("hands")) hand += "1|";
    EXPECT_EQ(after, expected);
    // Once at the last step, opening it again takes none.
    { Database db(temp.path); }
    EXPECT_EQ(fileFigure(temp.path, "SELECT COUNT(*) FROM schema_version"), 1);
    EXPECT_EQ(contents(temp.path).at("accounts"), before.at("accounts"));
}

// A server older still had no column for what came later: each is added, every row kept.
TEST(StoreMigrations, AnOlderFileGainsTheColumnsAddedSince) {
    const TempFile temp("older-columns");
    // Takes the later columns away again, each index before the column it covers.
    writeOldFile(
        temp.path,
        {"ALTER TABLE stats DROP COLUMN hands_left", "DROP INDEX complaints_waiting",
         "ALTER TABLE complaints DROP COLUMN read_at", "DROP INDEX advert_offers_paid_by_account",
         "DROP INDEX advert_offers_paid_from", "ALTER TABLE advert_offers DROP COLUMN paid_from",
         "ALTER TABLE advert_offers DROP COLUMN paid_day",
         "ALTER TABLE advert_offers DROP COLUMN loaded_ms"});
    {
        Database db(temp.path);
        EXPECT_EQ(db.handsLeft(1), 0);
        // The count is a queued write; without the flush the next read could still find 0.
        db.recordLeft(1);
        db.flush();
        EXPECT_EQ(db.handsLeft(1), 1);
    }
    for (const char* sql :
         {"SELECT COUNT(*) FROM stats WHERE played = 1", "SELECT COUNT(*) FROM complaints",
          "SELECT COUNT(*) FROM advert_offers WHERE paid_day IS NULL AND loaded_ms IS NULL",
          "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('complaints_waiting', "
          "'advert_offers_paid_by_account', 'advert_offers_paid_from')"}) {
        SCOPED_TRACE(sql);
        EXPECT_GE(fileFigure(temp.path, sql), 1);
    }
    EXPECT_EQ(fileFigure(temp.path, "SELECT MAX(version) FROM schema_version"), 2);
}

TEST(StoreMigrations, AFileOfANewerServerIsRefusedAndLeftAsItIs) {
    const TempFile temp("newer-version");
    // The dump has no version table, so it is made here with a version far above the 2 that this
    // server reaches.
    writeOldFile(temp.path, {"CREATE TABLE schema_version (version INTEGER NOT NULL)",
                             "INSERT INTO schema_version VALUES (99)"});
    const auto before = contents(temp.path);
    try {
        Database db(temp.path);
        // Reached only if the constructor did not throw; an exception other than `SqlError` passes
        // the handler and fails the test as well.
        FAIL() << "opened";
    } catch (const SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("schema version 99"), std::string::npos) << e.what();
    }
    EXPECT_EQ(contents(temp.path), before);
}

}  // namespace
}  // namespace okey::server
