#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <random>

#include "tests/app/table_client.h"
#include "tests/app/table_moves.h"
#include "tests/e2e/chip_totals.h"
#include "tests/e2e/device_link.h"
#include "tests/e2e/server_process.h"
#include "tests/e2e/wss_test_client.h"

// A player whose client dies in the middle of a hand comes back to the same seat, the same rack
// and the same turn, and plays the hand on to its end.
namespace okey::testing {
namespace {

using e2e::ServerProcess;
namespace json = boost::json;

// All 106 tiles in a fixed order: the indicator, the racks, then the pile from its top, so that
// whoever knows the order knows every tile drawn.
std::vector<int> fullDeal() {
    std::vector<int> tiles(106);
    std::iota(tiles.begin(), tiles.end(), 1);
    std::mt19937 random(20261225);
    std::shuffle(tiles.begin(), tiles.end(), random);
    auto plain = std::find_if(tiles.begin(), tiles.end(), [](int t) { return t <= 104; });
    std::iter_swap(tiles.begin(), plain);  // a fake okey cannot be the indicator
    return tiles;
}

// Watches the table over a connection of its own and follows what the server holds for seat 1:
// its rack (the deal, then each draw from the known pile, take and discard), its chips and whose
// turn it is.
class Watcher {
  public:
    Watcher(const ServerProcess& server, std::vector<int> deal)
        : m_deal(std::move(deal)), m_link(server, "watcher", [this](const json::object& o) {
              std::lock_guard lock(m_mutex);
              onFrame(o);
          }) {}

    bool watching() {
        std::lock_guard lock(m_mutex);
        return m_watching;
    }
    std::vector<int> rack() {
        std::lock_guard lock(m_mutex);
        auto sorted = m_rack;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    int turn() {
        std::lock_guard lock(m_mutex);
        return m_turn;
    }
    int64_t chips() {
        std::lock_guard lock(m_mutex);
        return m_chips;
    }
    bool handEnded() {
        std::lock_guard lock(m_mutex);
        return m_handEnded;
    }

  private:
    // 1 + 15 + 3 × 14 tiles are dealt at a table of four; the pile begins after them.
    static constexpr size_t kPileStart = 58;

    void onFrame(const json::object& o) {
        using e2e::asNumber;
        if (o.contains("name") && o.contains("pid")) {
            m_link.send(R"({"l":1})");
        } else if (o.contains("gamelist") && !m_asked) {
            const auto& tables = o.at("gamelist").as_array();
            if (tables.empty()) return;
            m_asked = true;
            m_link.send(R"({"jg":)" + std::to_string(asNumber(tables[0].at("gameId"))) + "}");
        } else if (o.contains("com")) {
            if (o.at("com") == "jg") m_watching = true;
        } else if (o.contains("oyuncu")) {
            for (const auto& seat : o.at("oyuncu").as_array()) {
                if (asNumber(seat.at("p")) == 1) m_chips = asNumber(seat.at("score"));
            }
        } else if (o.contains("gosterge") || o.contains("fgosterge")) {
            // Joined before anybody drew: the first player still holds his fifteen.
            m_rack.assign(m_deal.begin() + 1, m_deal.begin() + 16);
            m_drawn = 0;
            m_turn = o.contains("t") ? static_cast<int>(asNumber(o.at("t"))) : 1;
        } else if (o.contains("tile") && o.contains("f")) {
            if (asNumber(o.at("f")) == 1)
                std::erase(m_rack, static_cast<int>(asNumber(o.at("tile"))));
            m_turn = static_cast<int>(asNumber(o.at("t")));
        } else if (o.contains("pull")) {
            const int tile = m_deal.at(kPileStart + m_drawn++);
            if (asNumber(o.at("f")) == 1) m_rack.push_back(tile);
        } else if (o.contains("nget")) {
            const auto& taken = o.at("nget").as_array();
            if (asNumber(taken[0]) == 1) m_rack.push_back(static_cast<int>(asNumber(taken[1])));
        } else if (o.contains("t") && o.size() == 1) {
            m_turn = static_cast<int>(asNumber(o.at("t")));
        } else if (o.contains("score") && o.at("score").is_array()) {
            m_handEnded = true;
            for (const auto& seat : o.at("score").as_array()) {
                if (asNumber(seat.at("p")) == 1) m_chips = asNumber(seat.at("score"));
            }
        }
    }

    const std::vector<int> m_deal;
    std::mutex m_mutex;
    bool m_asked = false;
    bool m_watching = false;
    std::vector<int> m_rack;
    size_t m_drawn = 0;
    int m_turn = 0;
    int64_t m_chips = 0;
    bool m_handEnded = false;
    e2e::DeviceLink m_link;  // last: its thread stops before the state above goes
};

std::vector<int> idsOf(const std::vector<RackTile>& rack) {
    std::vector<int> ids;
    for (const auto& t : rack) ids.push_back(t.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The chips as the profile's chip button shows them: thousands grouped with dots.
std::string grouped(int64_t chips) {
    const std::string digits = std::to_string(chips);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
        out.push_back(digits[i]);
    }
    return out;
}

TEST(Reconnect, AClientKilledMidHandComesBackToItsSeatRackAndTurn) {
    const auto deal = fullDeal();
    const auto dealFile = std::filesystem::temp_directory_path() /
                          ("okey-full-deal-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(dealFile);
        for (int t : deal) out << t << "\n";
    }
    // The kept seat outlasts any busy machine; turns are long for the same reason.
    ServerProcess server({{"--bot-delay", "0", "--bot-pace", "0.05", "--turn-seconds", "120",
                           "--seat-hold", "900", "--deal-file", dealFile.string()},
                          "reconnect",
                          {},
                          [] { return ::testing::Test::HasFailure(); }});
    std::filesystem::remove(dealFile);

    TableClient client(server, "reconnect");
    ASSERT_FALSE(client.logInAsGuest().empty());
    client.openTable();
    ASSERT_TRUE(client.waitUntil("the deal", [&] { return client.rack().size() == 15; }));
    Watcher watcher(server, deal);
    ASSERT_TRUE(client.waitUntil("the watcher at the table", [&] { return watcher.watching(); }));
    ASSERT_TRUE(client.waitUntil("the first turn", [&] { return client.myTurn(); }));
    ASSERT_EQ(idsOf(client.rack()), watcher.rack()) << "the watcher follows the deal";

    // Two turns of his own, then the client dies while the bots play.
    ASSERT_TRUE(playTurn(client, false));
    ASSERT_TRUE(client.waitUntil("the second turn", [&] { return client.myTurn(); }));
    ASSERT_TRUE(playTurn(client, false));
    client.restart();
    // Meanwhile his turns are played for him: wait until at least one was.
    const auto missed = watcher.rack();
    ASSERT_TRUE(client.waitUntil("a turn played for him",
                                 [&] { return watcher.rack() != missed || watcher.handEnded(); }));
    ASSERT_FALSE(watcher.handEnded()) << "the hand should outlast the restart";

    // Logging in again brings him straight back to the table.
    ASSERT_TRUE(client.waitUntil("the guest login button",
                                 [&] { return client.shown("GuestLoginButton"); }));
    ASSERT_TRUE(client.click("GuestLoginButton"));
    ASSERT_TRUE(client.waitUntil("the table again", [&] {
        return client.shown("VIREL") && client.ownSeat() == 1 && client.rack().size() >= 14;
    }));
    // The rack settles with the last tile of the deal's slide; nothing moves for him now.
    ASSERT_TRUE(client.waitUntil("his rack as the server holds it",
                                 [&] { return idsOf(client.rack()) == watcher.rack(); }))
        << "shown " << ::testing::PrintToString(idsOf(client.rack())) << ", held "
        << ::testing::PrintToString(watcher.rack());
    EXPECT_TRUE(client.waitUntil("the turn as the server has it",
                                 [&] { return client.turnSeat() == watcher.turn(); }));
    const auto chips = client.node("ChipButton/Label");
    ASSERT_TRUE(chips.has_value());
    EXPECT_EQ(textOf(*chips), grouped(watcher.chips())) << "his chips as the server has them";

    // And the hand goes on with him to its end.
    int turns = 0;
    while (!::testing::Test::HasFailure()) {
        bool ended = false;
        client.waitUntil("his turn or the end of the hand", [&] {
            ended = handShown(client) || watcher.handEnded();
            return ended || client.myTurn();
        });
        if (ended) break;
        if (!playTurn(client, false)) {
            if (!handShown(client) && !watcher.handEnded())
                ADD_FAILURE() << "turn " << turns << " did not come about";
            break;
        }
        ++turns;
        EXPECT_TRUE(client.waitUntil("the same rack after the turn",
                                     [&] { return idsOf(client.rack()) == watcher.rack(); }))
            << "after turn " << turns;
    }
    ASSERT_TRUE(client.waitUntil("the end of the hand", [&] { return watcher.handEnded(); }));
    const auto totals = e2e::chipTotals(server.dataDir());
    EXPECT_EQ(totals.balances + totals.pots, totals.granted) << "every chip accounted for";
}

}  // namespace
}  // namespace okey::testing
