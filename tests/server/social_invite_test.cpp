/*
 * Plays several clients against one hub and reads the frames each of them gets. A host opens a
 * table, asks with "dlist" whom he may invite, reads the newest "davlist" reply, and then sends
 * "dav" with a player's id, which puts a "dav" box on that player's connection. The order counts:
 * an invitation goes through only to someone a list has offered, so the list is asked for first.
 * The clock is turned by hand, so the limits per minute are reached by advancing it and not by
 * waiting.
 */
#include <gtest/gtest.h>

#include <set>

#include "server/store/friends_store.h"
#include "tests/server/social_fixture.h"

// Invitations to a table: whom a seated player may invite, and when an invitation reaches him.
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;

class SocialInvite : public ::testing::Test, public SocialFixture {
  protected:
    // Ali sits at his own table in room 1.
    std::unique_ptr<Client> host() {
        auto ali = player("Ali");
        ali->send(R"({"l":1})");
        ali->send(R"({"cr":[{ "ucret":100, "gostergeli":1, "seri":0, "dual":0 }]})");
        // Ali is the one client who sits down here, so the server fills the other seats itself; a
        // test goes on once all four are counted.
        EXPECT_TRUE(runUntil([&] { return seatedCount(*ali) == 4; }));
        return ali;
    }

    // Names come from the newest list, in the order the server sent them. An empty result means
    // either no reply or a reply without rows.
    static std::vector<std::string> candidates(const Client& c) {
        std::vector<std::string> names;
        const auto lists = frames(c, "davlist");
        if (lists.empty()) return names;
        for (const auto& row : lists.back().at("davlist").as_array()) {
            names.push_back(std::string(row.at("name").as_string()));
        }
        return names;
    }

    // Takes the first table of room 1, so call it after host(), while Ali's table is the one
    // there.
    std::string tableId() { return std::to_string(hub.gameList(1).at(0).id); }
};

TEST_F(SocialInvite, TheListHoldsFriendsOnlineThenLobbyPlayersOfTheRoomAtNoTable) {
    auto banu = player("Banu");  // a friend, in the lobby of another room
    auto ali = host();
    makeFriends(*ali, *banu);
    banu->send(R"({"l":2})");
    auto cem = player("Cem");  // in room 1's lobby
    cem->send(R"({"l":1})");
    auto dara = player("Dara");  // watching Ali's table
    dara->send(R"({"l":1})");
    dara->send(R"({"jg":)" + tableId() + "}");
    auto eren = player("Eren");  // in room 2's lobby, no friend
    eren->send(R"({"l":2})");
    auto fatma = player("Fatma");  // gone
    fatma->send(R"({"l":1})");
    fatma->session->closed();
    settle();

    ali->send(R"(["dlist"])");
    // Banu and Eren are both in room 2, so the friendship alone puts Banu on the list. Dara and
    // Fatma both entered room 1, but one watches a table and the other has disconnected.
    EXPECT_EQ(candidates(*ali), (std::vector<std::string>{"Banu", "Cem"}));
    const auto row = frames(*ali, "davlist").back().at("davlist").as_array().at(1).as_object();
    EXPECT_EQ(text(row.at("sid")), std::to_string(id(*cem)));
    EXPECT_EQ(text(row.at("uid")), std::to_string(id(*cem)));
    EXPECT_EQ(row.at("score"), "10000");

    // Only a seated player invites.
    cem->send(R"(["dlist"])");
    // These two get no frame at all, not even an empty list: the sum counts replies, not rows.
    dara->send(R"(["dlist"])");
    EXPECT_EQ(count(*cem, "davlist") + count(*dara, "davlist"), 0u);
}

TEST_F(SocialInvite, TheListFillsThePanelsRowsAndNoMore) {
    auto ali = host();
    std::vector<std::unique_ptr<Client>> lobby;
    for (int i = 0; i < 60; ++i) {
        lobby.push_back(player("Oyuncu" + std::to_string(i)));
        lobby.back()->send(R"({"l":1})");
    }
    ali->send(R"(["dlist"])");
    // Sixty wait in the lobby and the list stops at 51 rows, so nine are left out.
    EXPECT_EQ(candidates(*ali).size(), 51u);
}

TEST_F(SocialInvite, FriendsInTheRoomsLobbyAreListedOnceFirstAndTheLobbyFillsTheRest) {
    auto ali = host();
    FriendsStore friendships(db);
    std::vector<std::unique_ptr<Client>> lobby;
    for (int i = 0; i < 60; ++i) {
        lobby.push_back(player("Oyuncu" + std::to_string(i)));
        lobby.back()->send(R"({"l":1})");
        // Even numbers stay strangers, which leaves 30 friends (1, 3, ... 59) and 30 others in the
        // same lobby.
        if (i % 2 == 0) continue;
        const int64_t other = id(*lobby.back());
        // The request is stored before it is accepted, for the same pair in the same order; the
        // callback checks that this made them friends.
        friendships.ask(other, id(*ali), 0, 0, {});
        friendships.accept(other, id(*ali), 0, 500,
                           [](auto made) { EXPECT_EQ(made, FriendsStore::Accepted::friends); });
    }
    ali->send(R"(["dlist"])");
    settle();
    const auto names = candidates(*ali);
    ASSERT_EQ(names.size(), 51u);
    // A set drops repeats, so 51 distinct names prove that a friend who is also in the lobby takes
    // one row, not two.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 51u);
    for (size_t i = 0; i < names.size(); ++i) {
        // "Oyuncu" has six letters, so substr(6) leaves the number. Rows 0 to 29 must be odd
        // (friends), and rows 30 to 50 even: 30 + 21 = 51.
        EXPECT_EQ(std::stoi(names[i].substr(6)) % 2, i < 30 ? 1 : 0) << i << ": " << names[i];
    }
}

TEST_F(SocialInvite, AnInvitationReachesAnIdlePlayerOnceAMinute) {
    auto ali = host();
    auto cem = player("Cem");
    cem->send(R"({"l":1})");
    auto dara = player("Dara");
    dara->send(R"({"jg":)" + tableId() + "}");
    settle();
    // One list serves the whole test; it still counts after the clock has moved on by minutes.
    ali->send(R"(["dlist"])");
    auto invite = [&](Client& from, const Client& to) {
        from.send(R"({"dav":)" + std::to_string(id(to)) + "}");
        settle();
    };
    invite(*ali, *cem);
    const auto got = frames(*cem, "dav");
    ASSERT_EQ(got.size(), 1u);
    const auto& box = got[0].at("dav").as_array().at(0).as_object();
    EXPECT_EQ(text(box.at("gameId")), tableId());
    EXPECT_EQ(text(box.at("uid")), std::to_string(id(*ali)));
    // The box repeats, as strings, the values host() opened the table with.
    EXPECT_EQ(box.at("u"), "100");
    EXPECT_EQ(box.at("s"), "0");
    EXPECT_EQ(box.at("g"), "1");
    EXPECT_EQ(box.at("d"), "0");
    EXPECT_EQ(box.at("n"), "Ali");

    invite(*ali, *cem);
    invite(*ali, *dara);  // watching a table already
    invite(*cem, *ali);   // Cem sits nowhere, so he invites nobody
    invite(*ali, *ali);
    EXPECT_EQ(count(*cem, "dav"), 1u);
    EXPECT_EQ(count(*dara, "dav"), 0u);
    EXPECT_EQ(count(*ali, "dav"), 0u);

    hub.clock().advance(std::chrono::minutes(1));
    invite(*ali, *cem);
    EXPECT_EQ(count(*cem, "dav"), 2u);

    // Once he sits down somewhere he is no longer invited.
    hub.clock().advance(std::chrono::minutes(1));
    cem->send(R"({"jg":)" + tableId() + "}");
    settle();
    invite(*ali, *cem);
    EXPECT_EQ(count(*cem, "dav"), 2u);
    cem->session->closed();
    settle();
    // Another minute passes so that the limit per minute cannot be what holds this invitation
    // back.
    hub.clock().advance(std::chrono::minutes(1));
    invite(*ali, *cem);
    EXPECT_EQ(count(*cem, "dav"), 2u) << "nor when he is gone";
}

TEST_F(SocialInvite, OnlyThoseTheListOfferedTenAMinuteAndNeverOneWhoMutedTheInviter) {
    auto ali = host();
    std::vector<std::unique_ptr<Client>> lobby;
    for (int i = 0; i < 15; ++i) {
        lobby.push_back(player("Oyuncu" + std::to_string(i)));
        lobby.back()->send(R"({"l":1})");
    }
    auto elsewhere = player("Eren");  // in room 2: never on Ali's list
    elsewhere->send(R"({"l":2})");
    // One who muted Ali.
    view(*lobby[0], *ali);
    // "sus" names nobody: it mutes the player whose profile was viewed last, so the view has to
    // come first.
    lobby[0]->send(R"(["sus"])");
    settle();
    auto invite = [&](const Client& to) { ali->send(R"({"dav":)" + std::to_string(id(to)) + "}"); };
    auto reached = [&] {
        size_t n = 0;
        for (const auto& c : lobby) n += count(*c, "dav");
        return n;
    };

    invite(*lobby[1]);
    settle();
    EXPECT_EQ(reached(), 0u) << "no list asked for yet";
    ali->send(R"(["dlist"])");
    invite(*elsewhere);
    // Player 0 is skipped for his mute, 1 to 10 use up the ten, and 11 to 14 get nothing. The
    // tries at Eren, at player 0 and before the list cost none of the ten, or fewer than ten would
    // arrive.
    for (const auto& c : lobby) invite(*c);
    settle();
    EXPECT_EQ(count(*elsewhere, "dav"), 0u);
    EXPECT_EQ(count(*lobby[0], "dav"), 0u) << "he muted Ali";
    EXPECT_EQ(reached(), 10u) << "ten a minute";
    EXPECT_EQ(count(*lobby[11], "dav"), 0u);

    hub.clock().advance(std::chrono::minutes(1));
    // Four are left, 11 to 14, so the total goes from 10 to 14.
    for (size_t i = 11; i < lobby.size(); ++i) invite(*lobby[i]);
    settle();
    EXPECT_EQ(reached(), 14u) << "the next minute, the rest";
    EXPECT_EQ(count(*lobby[0], "dav"), 0u);
}

}  // namespace
}  // namespace okey::server
