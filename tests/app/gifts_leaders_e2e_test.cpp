#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/rules/short_texts.h"
#include "platform/format/thousands.h"
#include "platform/scene/rich_text.h"
#include "tests/app/table_client.h"
#include "tests/app/table_moves.h"
#include "tests/e2e/chip_totals.h"
#include "tests/e2e/server_process.h"

// Two real clients at one table against the real server: one looks at the other's statistics
// and reports him, sends him a gift that both screens see fly, wins a hand, and both find
// themselves on the leaderboard with the chips the server holds.
namespace okey::testing {
namespace {

using e2e::ServerProcess;

// What the server's database holds, read as an auditor would: the query's first column of
// every row, the names bound as values.
std::vector<std::string> column(const std::filesystem::path& dataDir, const char* sql,
                                const std::vector<std::string>& values) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir / "okey.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot open the server database";
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, static_cast<int>(e2e::kPatienceSeconds * 1000));
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot read the server database: " << sqlite3_errmsg(db);
    } else {
        for (std::size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), -1,
                              SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

std::vector<std::string> complaints(const ServerProcess& server, const std::string& reporter,
                                    const std::string& reported) {
    return column(server.dataDir(),
                  "SELECT c.text FROM complaints c JOIN accounts r ON r.id = c.reporter_id "
                  "JOIN accounts d ON d.id = c.reported_id WHERE r.name = ? AND d.name = ?",
                  {reporter, reported});
}

std::int64_t chipsOf(const ServerProcess& server, const std::string& name) {
    const auto found =
        column(server.dataDir(), "SELECT chips FROM accounts WHERE name = ?", {name});
    return found.empty() ? -1 : std::stoll(found[0]);
}

std::string seatView(int seat) {
    return "Player (" + std::to_string(seat) + ")";
}

std::string textAt(TableClient& client, const std::string& path) {
    auto found = client.node(path);
    return found ? textOf(*found) : std::string();
}

// A chip count as a label shows it: its thousands grouped with dots.
std::int64_t chipsShown(const std::string& label) {
    std::string digits;
    for (const char c : label)
        if (c != '.') digits += c;
    return digits.empty() ? -1 : std::stoll(digits);
}

// Fully open, as a person sees it before he taps inside.
bool panelAtRest(TableClient& client, const std::string& path) {
    auto panel = client.node(path);
    return panel && isShown(*panel) && panel->at("alpha").to_number<double>() == 1;
}

// The slot of a seat, frame after frame on both screens, until each has seen the gift away from
// its resting place and back at rest. The first sight of it in flight on `pictured` is taken.
bool bothSeeItFly(TableClient& a, TableClient& b, const std::string& slot,
                  const std::string& pictured) {
    std::map<TableClient*, bool> left{{&a, false}, {&b, false}};
    std::map<TableClient*, bool> landed{{&a, false}, {&b, false}};
    return a.waitUntil("the gift in flight and landed on both screens", [&] {
        for (TableClient* c : {&a, &b}) {
            if (landed[c]) continue;
            auto n = c->node(slot);
            if (!n) continue;
            const auto [x, y] = positionOf(*n, "local");
            const bool atRest = x == -122 && y == -35;
            if (!atRest && !left[c]) {
                left[c] = true;
                if (c == &b) b.command("screenshot " + pictured);
            }
            landed[c] = left[c] && atRest;
        }
        return landed[&a] && landed[&b];
    });
}

TEST(GiftsAndLeaders, AProfileAReportAGiftInFlightAndTheLeaderboardAfterAHand) {
    // The one who opens the table is dealt a finished hand: runs of red and blue 1-7, and black
    // 13 to put down on the indicator. Nobody waits for bots, and no turn runs out.
    const auto dealFile = std::filesystem::temp_directory_path() /
                          ("okey-gifts-deal-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(dealFile) << "49\n1 2 3 4 5 6 7 27 28 29 30 31 32 33 26\n";
    ServerProcess server(
        {{"--bot-delay", "3600", "--turn-seconds", "600", "--deal-file", dealFile.string()},
         "gifts",
         {},
         [] { return ::testing::Test::HasFailure(); }});
    std::filesystem::remove(dealFile);
    TableClient a(server, "gifts-a");
    TableClient b(server, "gifts-b");
    const std::string nameA = a.logInAsGuest();
    const std::string nameB = b.logInAsGuest();
    ASSERT_FALSE(nameA.empty());
    ASSERT_FALSE(nameB.empty());
    a.openTable();
    ASSERT_TRUE(b.watchListedTable());
    ASSERT_TRUE(b.sitOnAFreeSeat());
    const int seatA = a.ownSeat();
    const int seatB = b.ownSeat();
    ASSERT_NE(seatA, 0);
    ASSERT_NE(seatB, 0);
    // The hand starts once both sit; A, who opened, moves first.
    ASSERT_TRUE(
        a.waitUntil("A's deal and turn", [&] { return a.rack().size() == 15 && a.myTurn(); }));
    const std::string dir = ::testing::TempDir();

    // A taps B's seat and sees his statistics.
    ASSERT_TRUE(a.click(seatView(seatB) + "/Occupied/Avatar"));
    ASSERT_TRUE(a.waitUntil("B's statistics", [&] {
        return a.shown("StatsContent") && panelAtRest(a, "StatsPanel") &&
               textAt(a, "StatsProfile/Name") == nameB;
    }));
    EXPECT_TRUE(textAt(a, "StatsFill/Text (6)").starts_with("Nu: "));
    a.command("screenshot " + dir + "okey-gifts-stats.png");

    // ... and reports him; the complaint is the server's to keep.
    ASSERT_TRUE(a.click("ReportButton"));
    ASSERT_TRUE(a.waitUntil("the report box", [&] {
        auto box = a.node("ReportPanel");
        return box && isShown(*box) && box->at("scale").as_array()[1].to_number<double>() == 1;
    }));
    ASSERT_TRUE(a.click("ReportPanel/ReportInput"));
    a.command("type Masada küfür ediyor");
    ASSERT_TRUE(a.click("ReportPanel/SendButton"));
    EXPECT_TRUE(a.waitUntil("the complaint in the database", [&] {
        return complaints(server, nameA, nameB) == std::vector<std::string>{"Masada küfür ediyor"};
    }));
    ASSERT_TRUE(a.waitUntil("the panel closed", [&] { return !a.shown("StatsPanel"); }));

    // A sends B a rose from B's gift slot; both screens see it fly into B's slot, and A's chips
    // drop by its price on both.
    const std::string chipsOfA = seatView(seatA) + "/Occupied/ChipText";
    const std::int64_t seatChips = chipsShown(textAt(a, chipsOfA));
    const std::int64_t ownChips = chipsShown(textAt(a, "ChipButton/Label"));
    ASSERT_GT(seatChips, 500);
    ASSERT_EQ(chipsShown(textAt(b, chipsOfA)), seatChips);
    const std::string slotOfB = seatView(seatB) + "/GiftButton";
    ASSERT_TRUE(a.click(slotOfB));
    ASSERT_TRUE(a.waitUntil("the gift panel", [&] { return panelAtRest(a, "GiftPanel"); }));
    ASSERT_TRUE(a.click("GiftPanel/GiftToggleGroup/Gift (5)"));
    EXPECT_EQ(textAt(a, "GiftPanel/GiftToggleGroup/Gift (5)/Price"), "500");
    a.command("screenshot " + dir + "okey-gifts-panel.png");
    ASSERT_TRUE(a.click("GiftPanel/SendButtons/SendButton"));
    EXPECT_TRUE(bothSeeItFly(a, b, slotOfB, dir + "okey-gifts-flight.png"));
    EXPECT_TRUE(a.waitUntil("the gift panel closed", [&] { return !a.shown("GiftPanel"); }));
    const std::string expected = rules::subScore(std::to_string(seatChips - 500));
    EXPECT_TRUE(a.waitUntil("A's chips lower on both screens", [&] {
        return textAt(a, chipsOfA) == expected && textAt(b, chipsOfA) == expected &&
               textAt(a, "ChipButton/Label") == fmt::formatThousands(ownChips - 500);
    }));
    // Names are kept as text inside the log's markup.
    const std::string line =
        escapeRichText(nameA) + ", " + escapeRichText(nameB) + "'e Gül gönderdi.";
    for (TableClient* c : {&a, &b}) {
        EXPECT_NE(textAt(*c, "GameChatLorem").find(line), std::string::npos) << c->who();
    }

    // A puts his hand down; then both go back to the lobby.
    ASSERT_TRUE(arrangeRuns(a));
    EXPECT_TRUE(a.drag("istakaObj/Tile(26)", "GostergeObj").contains("hit"));
    ASSERT_TRUE(b.waitUntil("the hand shown to B", [&] { return handShown(b); }));
    ASSERT_TRUE(a.leaveTable());
    ASSERT_TRUE(b.leaveTable());

    // The server writes a hand's chips behind the play: the rankings read them once the pot
    // has reached A in its database.
    std::int64_t chipsA = 0;
    std::int64_t chipsB = 0;
    ASSERT_TRUE(a.waitUntil("the hand's pot in A's chips in the database", [&] {
        chipsA = chipsOf(server, nameA);
        chipsB = chipsOf(server, nameB);
        return chipsA > seatChips - 500;
    }));

    // The leaderboard lists both, the richer first, with the chips the server holds.
    ASSERT_TRUE(b.click("ButtonLeaders"));
    const bool aFirst = chipsA > chipsB;
    const std::string first = aFirst ? nameA : nameB;
    const std::string second = aFirst ? nameB : nameA;
    const std::string podium = "First3Lead/PreLeaderFirst ";
    EXPECT_TRUE(b.waitUntil("both on the podium with their chips", [&] {
        return textAt(b, podium + "(1)/Name") == rules::dotSim(first) &&
               textAt(b, podium + "(2)/Name") == rules::dotSim(second) &&
               textAt(b, podium + "(1)/Number") ==
                   rules::subScore(std::to_string(std::max(chipsA, chipsB))) &&
               textAt(b, podium + "(2)/Number") ==
                   rules::subScore(std::to_string(std::min(chipsA, chipsB)));
    }));
    b.command("wait 0.6");  // on the client's clock: the drawer has slid into place
    b.command("screenshot " + dir + "okey-gifts-leaders.png");
    const auto totals = e2e::chipTotals(server.dataDir());
    EXPECT_EQ(totals.balances + totals.pots, totals.granted) << "every chip accounted for";
}

}  // namespace
}  // namespace okey::testing
