/*
 * Plays friendship requests and presence notices between clients on a hand-turned hub. The usual
 * way to a friendship is that the asker has ten won hands, opens the other's profile with view()
 * and sends freq, and the other answers with add and the asker's id. freq, frex and sus carry no
 * id and act on the profile viewed last, so an earlier view() decides whom they hit. The clock is
 * moved ten seconds where the limit on requests would get in the way. fresh() uses frames up,
 * while count() and frames() see the whole history of one connection.
 */
#include <gtest/gtest.h>

#include "tests/server/social_fixture.h"

// Friendships: asked from a profile, accepted from the box, stored, and the presence notices
// around them (online, offline, at a table, chips).
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;

class SocialFriends : public ::testing::Test, public SocialFixture {};

TEST_F(SocialFriends, AnAcceptedRequestMakesBothFriendsAndTheListComesAtEveryLogin) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    // giveWins() writes the hands straight to the store; with fewer than ten the request would be
    // refused with gc10.
    giveWins(*ali, 10);
    view(*ali, *banu);
    ASSERT_EQ(count(*ali, "com", "co"), 1u) << "not friends: the panel offers friendship";
    ali->send(R"(["freq"])");
    settle();
    EXPECT_EQ(count(*ali, "com", "freq"), 1u);
    // Reading the box first moves Banu's mark past it, so the fresh list below must be one sent on
    // accepting.
    const auto box = fresh(*banu, "freq");
    ASSERT_EQ(box.size(), 1u);
    const auto& asker = box[0].at("freq").as_array().at(0).as_object();
    EXPECT_EQ(asker.at("name"), "Ali");
    EXPECT_EQ(text(asker.at("id")), std::to_string(id(*ali)));
    EXPECT_EQ(text(asker.at("uid")), std::to_string(id(*ali))) << "a guest's uid is his account";

    // Banu has won nothing: accepting asks for no won hands, only asking does.
    banu->send(R"({"add":")" + std::to_string(id(*ali)) + R"("})");
    settle();
    EXPECT_EQ(count(*banu, "com", "frez"), 1u);
    auto banuList = fresh(*banu, "friends");
    ASSERT_EQ(banuList.size(), 1u);
    EXPECT_EQ(banuList[0].at("friends").as_array().at(0).at("name"), "Ali");
    EXPECT_EQ(text(banuList[0].at("friends").as_array().at(0).at("playerid")),
              std::to_string(id(*ali)));
    EXPECT_EQ(text(frames(*banu, "on").back().at("on")), std::to_string(id(*ali)));
    EXPECT_EQ(frames(*ali, "freq2").at(0).at("freq2"), "Banu");
    EXPECT_EQ(frames(*ali, "friends").back().at("friends").as_array().at(0).at("name"), "Banu");
    EXPECT_EQ(text(frames(*ali, "on").back().at("on")), std::to_string(id(*banu)));

    // Now the profile offers removal.
    view(*ali, *banu);
    EXPECT_EQ(count(*ali, "com", "cox"), 1u);

    // The friendship is stored: the next login lists it, with the friend shown online.
    auto back = again(*ali, "Ali");
    const auto list = frames(*back, "friends");
    ASSERT_EQ(list.size(), 1u);
    const auto& entry = list[0].at("friends").as_array().at(0).as_object();
    EXPECT_EQ(entry.at("name"), "Banu");
    EXPECT_EQ(entry.at("score"), "10000");
    EXPECT_EQ(text(entry.at("uid")), std::to_string(id(*banu)));
    EXPECT_EQ(text(frames(*back, "on").at(0).at("on")), std::to_string(id(*banu)));
}

TEST_F(SocialFriends, RequestsThatAreRefused) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    auto cem = player("Cem");

    // Nothing viewed yet, or himself: nobody to ask.
    giveWins(*ali, 9);
    ali->send(R"(["freq"])");
    settle();
    view(*ali, *ali);
    ali->send(R"(["freq"])");
    settle();
    // Both cases must stay silent: not even an error code comes back, so the later counts start
    // from nothing.
    EXPECT_TRUE(fresh(*ali, "com").empty());

    // Nine won hands are not ten.
    view(*ali, *banu);
    ali->send(R"(["freq"])");
    settle();
    EXPECT_EQ(count(*ali, "com", "gc10"), 1u);
    EXPECT_EQ(count(*banu, "freq"), 0u);

    // One request per ten seconds, whoever it goes to.
    giveWins(*ali, 1);
    // The tenth win is enough with no new view(). It also works without moving the clock, so the
    // refusal with gc10 did not start the ten-second wait.
    ali->send(R"(["freq"])");
    settle();
    EXPECT_EQ(count(*banu, "freq"), 1u);
    view(*ali, *cem);
    ali->send(R"(["freq"])");
    settle();
    EXPECT_EQ(count(*ali, "com", "ftx"), 1u);
    EXPECT_EQ(count(*cem, "freq"), 0u);
    hub.clock().advance(std::chrono::seconds(10));
    ali->send(R"(["freq"])");
    settle();
    EXPECT_EQ(count(*cem, "freq"), 1u);

    // Accepting needs a request from that player to this one.
    auto dara = player("Dara");
    dara->send(R"({"add":")" + std::to_string(id(*ali)) + R"("})");  // Ali asked Banu, not Dara
    banu->send(R"({"add":")" + std::to_string(id(*cem)) + R"("})");  // Cem never asked
    // An id that is not a whole number must be ignored, not read as 12.
    banu->send(R"({"add":"12x"})");
    settle();
    EXPECT_EQ(count(*dara, "com", "frez"), 0u);
    EXPECT_EQ(count(*banu, "com", "frez"), 0u);
    EXPECT_EQ(count(*ali, "freq2"), 0u);
    view(*ali, *banu);
    EXPECT_EQ(frames(*ali, "com").back().at("com"), "co") << "still no friends";

    // Bots are no friends.
    ali->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*ali) == 4; }));
    const auto seats = frames(*ali, "oyuncu").back().at("oyuncu").as_array();
    // The clock moves so that the ten-second limit can't be the reason for the silence. Index 1
    // below is the second seat, held by a bot, as Ali opened the table and nobody else joined.
    hub.clock().advance(std::chrono::seconds(10));
    const size_t before = count(*ali, "com");
    ali->send(R"({"ps":)" + text(seats.at(1).at("pid")) + "}");
    ali->send(R"(["freq"])");
    EXPECT_EQ(count(*ali, "com"), before) << "neither co nor a request for a bot";
}

TEST_F(SocialFriends, ARequestToAnOfflinePlayerWaitsForHisLoginAndAskingTwiceIsOneRequest) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    const int64_t banuId = id(*banu);
    giveWins(*ali, 10);
    view(*ali, *banu);
    banu->session->closed();
    settle();
    ali->send(R"(["freq"])");
    // Ten seconds later the second request passes the limit, and still one is kept: Ali gets his
    // answer twice, Banu sees one box.
    hub.clock().advance(std::chrono::seconds(10));
    ali->send(R"(["freq"])");
    settle();
    EXPECT_EQ(count(*ali, "com", "freq"), 2u) << "both are answered as delivered";

    auto back = login("device-Banu");
    ASSERT_EQ(id(*back), banuId);
    const auto boxes = frames(*back, "freq");
    ASSERT_EQ(boxes.size(), 1u) << "one request";
    EXPECT_EQ(boxes[0].at("freq").as_array().at(0).at("name"), "Ali");
    back->session->closed();
    // The request was never answered, but having been shown is enough to keep it from the next
    // login.
    EXPECT_EQ(count(*login("device-Banu"), "freq"), 0u) << "delivered once";
}

TEST_F(SocialFriends, ARequestShownIsNotShownAgainForADayWhateverTheAskerDoes) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    giveWins(*ali, 10);
    view(*ali, *banu);
    ali->send(R"(["freq"])");
    settle();
    ASSERT_EQ(count(*banu, "freq"), 1u);
    // Banu lets the box go (which tells the server nothing); asking again, taking the request
    // back and asking anew, or catching her at her next login: none of it shows it again.
    for (int i = 0; i < 3; ++i) {
        // The three rounds take 60 seconds, far less than a day. With t as the time of the last
        // freq, the next goes out at t+10, frex at t+20 and another freq also at t+20, so the
        // requests stay ten seconds apart and none is turned down with ftx.
        hub.clock().advance(std::chrono::seconds(10));
        ali->send(R"(["freq"])");
        settle();
        hub.clock().advance(std::chrono::seconds(10));
        ali->send(R"(["frex"])");
        settle();
        ali->send(R"(["freq"])");
        settle();
    }
    banu = again(*banu, "Banu");
    settle();
    EXPECT_EQ(count(*banu, "freq"), 0u);
    EXPECT_EQ(count(*ali, "com", "ftx"), 0u) << "he hears nothing of it";

    // Ali's connection was never renewed, so Banu is still the profile viewed last.
    hub.clock().advance(std::chrono::hours(24));
    ali->send(R"(["freq"])");
    settle();
    EXPECT_EQ(count(*banu, "freq"), 1u) << "a day later";
}

TEST_F(SocialFriends, AMutedPlayersRequestsNeverReachTheOneWhoMutedHim) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    giveWins(*ali, 10);
    view(*ali, *banu);
    banu->session->closed();
    settle();
    ali->send(R"(["freq"])");  // waits for her login...
    settle();
    auto back = login("device-Banu");
    settle();
    ASSERT_EQ(count(*back, "freq"), 1u);
    view(*back, *ali);
    back->send(R"(["sus"])");
    settle();
    // 25 hours is past the day for which a shown request stays hidden, so only the mute can
    // explain why nothing comes.
    hub.clock().advance(std::chrono::hours(25));
    ali->send(R"(["freq"])");
    EXPECT_EQ(count(*back, "freq"), 1u) << "muted: not shown";
    EXPECT_EQ(count(*ali, "com", "freq"), 2u) << "answered as ever";
    back = again(*back, "Banu");
    settle();
    EXPECT_EQ(count(*back, "freq"), 0u) << "nor at her next login";
}

TEST_F(SocialFriends, TwoWhoAskEachOtherBecomeFriends) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    giveWins(*ali, 10);
    giveWins(*banu, 10);
    view(*ali, *banu);
    ali->send(R"(["freq"])");
    // view() settles, so Ali's request is stored before Banu asks, and Banu's own request then
    // counts as accepting it. Both need ten wins here, because both ask.
    view(*banu, *ali);
    banu->send(R"(["freq"])");
    settle();
    EXPECT_EQ(count(*banu, "com", "frez"), 1u);
    EXPECT_EQ(count(*ali, "freq2"), 1u);
    view(*ali, *banu);
    EXPECT_EQ(frames(*ali, "com").back().at("com"), "cox");
}

TEST_F(SocialFriends, FriendsHearWhoComesGoesSitsDownAndLeaves) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    makeFriends(*ali, *banu);
    const std::string banuId = std::to_string(id(*banu));
    ali->seen = ali->transport->frames.size();

    auto back = again(*banu, "Banu");
    EXPECT_EQ(fresh(*ali, "off").size(), 1u);
    EXPECT_EQ(text(frames(*ali, "on").back().at("on")), banuId);
    const size_t onBefore = count(*ali, "on");

    // Another device takes the account over: to Ali he never left.
    auto second = login("device-Banu");
    settle();
    // The displaced connection ends while the newer one still holds the account, so its end must
    // not be reported as going offline.
    back->session->closed();
    settle();
    EXPECT_EQ(count(*ali, "on"), onBefore);
    EXPECT_EQ(count(*ali, "off"), 1u);

    // The switches gostergeli, seri and dual come back as g, s and d, and the stake as u, all as
    // strings.
    second->send(R"({"cr":[{ "ucret":100, "gostergeli":1, "seri":1, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return count(*ali, "ijg") == 1; }));
    const auto at = frames(*ali, "ijg").at(0).at("ijg").as_array().at(0).as_object();
    EXPECT_EQ(text(at.at("playerid")), banuId);
    EXPECT_EQ(at.at("u"), "100");
    EXPECT_EQ(at.at("r"), "0") << "room 1 is the carousel's first";
    EXPECT_EQ(at.at("s"), "1");
    EXPECT_EQ(at.at("g"), "1");
    EXPECT_EQ(at.at("d"), "0");
    const std::string table = text(at.at("gameId"));

    // Logging in again while he sits shows where.
    auto aliAgain = again(*ali, "Ali");
    // The notice went out before this connection existed, so it has to be sent anew at login.
    EXPECT_EQ(text(frames(*aliAgain, "ijg").at(0).at("ijg").as_array().at(0).at("gameId")), table);

    second->send(R"(["lg"])");
    settle();
    const auto left = frames(*aliAgain, "ilg");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(text(left[0].at("ilg")), banuId);
}

TEST_F(SocialFriends, EndingAFriendshipTellsBothAndIsStored) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    makeFriends(*ali, *banu);
    view(*ali, *banu);
    ali->send(R"(["frex"])");
    settle();
    EXPECT_EQ(count(*ali, "com", "frex"), 1u);
    EXPECT_EQ(text(frames(*ali, "delf").at(0).at("delf")), std::to_string(id(*banu)));
    EXPECT_EQ(text(frames(*banu, "delf").at(0).at("delf")), std::to_string(id(*ali)));
    auto back = again(*banu, "Banu");
    // at(0) needs a list frame: with no friends left, an empty list still comes.
    EXPECT_TRUE(frames(*back, "friends").at(0).at("friends").as_array().empty());

    // A request not answered yet is taken back the same way.
    auto cem = player("Cem");
    hub.clock().advance(std::chrono::seconds(10));
    view(*ali, *cem);
    // Cem goes offline first, so the request waits for his login and can be taken back unseen.
    cem->session->closed();
    ali->send(R"(["freq"])");
    settle();
    ali->send(R"(["frex"])");
    settle();
    EXPECT_EQ(count(*ali, "com", "frex"), 2u);
    EXPECT_EQ(count(*login("device-Cem"), "freq"), 0u);
}

TEST_F(SocialFriends, FriendsLearnAPlayersChipsAtTheEndOfEachHand) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    makeFriends(*ali, *banu);
    banu->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*banu) == 4; }));
    banu->send(R"({"start": "-" })");
    // The hand must have been dealt before Banu leaves, so that the stake of 100 is already in the
    // pot: 10000 - 100 = 9900 chips.
    ASSERT_TRUE(runUntil([&] { return find(*banu, "hand") != std::string::npos; }));
    // He leaves the table alone with bots: they play the hand out, his stake stays in the pot.
    banu->send(R"(["lg"])");
    ASSERT_TRUE(runUntil([&] { return count(*ali, "fscore") == 1; }));
    const auto chips = frames(*ali, "fscore").at(0).at("fscore").as_array();
    EXPECT_EQ(text(chips.at(0)), std::to_string(id(*banu)));
    EXPECT_EQ(chips.at(1), "9900");
}

}  // namespace
}  // namespace okey::server
