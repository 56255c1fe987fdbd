#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>

#include "tests/e2e/patience.h"

namespace okey::e2e {

struct Totals {
    int64_t balances = 0;
    int64_t pots = 0;
    // What the house gave (sign-ups, bonuses, bot top-ups) less what it took (gifts).
    int64_t granted = 0;
};

// Read straight from the server's database file, as an auditor would.
inline Totals chipTotals(const std::filesystem::path& dataDir) {
    sqlite3* db = nullptr;
    Totals t;
    if (sqlite3_open_v2((dataDir / "okey.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot open the server database";
        sqlite3_close(db);
        return t;
    }
    // The server may hold its write lock a while on a busy machine; the read waits for it.
    sqlite3_busy_timeout(db, static_cast<int>(kPatienceSeconds * 1000));
    auto scalar = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        int64_t value = 0;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
        } else {
            ADD_FAILURE() << "cannot read the server database: " << sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
        return value;
    };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    t.balances = scalar("SELECT COALESCE(SUM(chips),0) FROM accounts");
    t.pots = scalar("SELECT COALESCE(SUM(pot),0) FROM hands WHERE open = 1");
    t.granted = scalar(
        "SELECT COALESCE(SUM(delta),0) FROM ledger WHERE reason IN "
        "('signup','bonus','reward','bot_topup','gift')");
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return t;
}

}  // namespace okey::e2e
