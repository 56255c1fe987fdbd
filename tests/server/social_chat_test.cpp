/*
 * Plays chat through clients on a hand-turned hub: a test sends a JSON request, lets the hub
 * settle and reads the frames that came back. Table chat tests start with atOneTable() and then
 * pair say() with lines(). lines() reads by way of Client::seen and moves it to the end, whereas
 * count() and frames() look at the whole history of a connection, so their numbers add up over a
 * test. Friend chat needs no table, but a friendship made first.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/server/social_fixture.h"

// Table chat as the server relays it, and friend chat, also to a friend who is offline.
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;

class SocialChat : public ::testing::Test, public SocialFixture {
  protected:
    // Ali opens a table (seat 1), Banu sits at seat 3, Cem watches; bots hold seats 2 and 4.
    void atOneTable() {
        ali = player("Ali");
        banu = player("Banu");
        cem = player("Cem");
        ali->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
        // Waits for the bots to fill the table before the others come. Banu and Cem then join as
        // watchers, and Banu's request for seat 3 takes the place of the bot there. A failed
        // ASSERT_TRUE leaves this helper but not the test that called it.
        ASSERT_TRUE(runUntil([&] { return seatedCount(*ali) == 4; }));
        const std::string table = std::to_string(hub.gameList(1).at(0).id);
        banu->send(R"({"jg":)" + table + "}");
        cem->send(R"({"jg":)" + table + "}");
        settle();
        banu->send(R"({"player":3})");
        settle();
        for (auto* c : {ali.get(), banu.get(), cem.get()}) c->seen = c->transport->frames.size();
    }

    // The table chat lines `c` received since he last looked: seat, name and text.
    static std::vector<json::object> lines(Client& c) {
        std::vector<json::object> out;
        // Frames of other kinds are passed over for good, so a test that also wants fresh toasts
        // of this client must not call lines() on it first.
        for (const auto& f : fresh(c, "chat"))
            out.push_back(f.at("chat").as_array().at(0).as_object());
        return out;
    }

    void say(Client& c, const std::string& text) {
        c.send(json::serialize(json::object{{"chat", text}}));
        settle();
    }

    std::unique_ptr<Client> ali, banu, cem;
};

TEST_F(SocialChat, ALineReachesEveryoneSeatedAndWatchingWithTheSendersSeat) {
    atOneTable();
    say(*banu, "Selam <b>herkese</b>");
    say(*cem, "İzliyorum");
    for (auto* c : {ali.get(), banu.get(), cem.get()}) {
        const auto got = lines(*c);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].at("p"), 3);
        EXPECT_EQ(got[0].at("name"), "Banu");
        EXPECT_EQ(got[0].at("msg"), "Selam <b>herkese</b>") << "relayed as written";
        EXPECT_EQ(got[1].at("p"), 0) << "a spectator has no seat";
        EXPECT_EQ(got[1].at("name"), "Cem");
    }
}

TEST_F(SocialChat, LinesAreCutAndCleanedBeforeAnyoneReadsThem) {
    atOneTable();
    struct Case {
        std::string sent;
        std::optional<std::string> relayed;  // nothing: dropped
    };
    // The letter ş takes two bytes in UTF-8: 250 of them are 500 bytes and the 200 kept are 400,
    // so the limit counts characters, not bytes.
    std::string longLine;
    for (int i = 0; i < 250; ++i) longLine += "ş";
    std::string cut;
    for (int i = 0; i < 200; ++i) cut += "ş";
    // Control characters and the right-to-left override vanish without a space in their place. A
    // line that has nothing else, or only blanks, is not relayed at all.
    const std::vector<Case> cases = {
        {longLine, cut},
        {"iyi\noyunlar\u0007!", "iyioyunlar!"},
        {"\u202Etersine", "tersine"},
        {"\u0001\u0002", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        hub.clock().advance(std::chrono::seconds(5));  // clear of the lines limit
        say(*ali, c.sent);
        const auto got = lines(*banu);
        if (!c.relayed) {
            EXPECT_TRUE(got.empty()) << c.sent;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.sent;
        EXPECT_EQ(text(got[0].at("msg")), *c.relayed);
    }
}

TEST_F(SocialChat, FiveLinesInFiveSecondsAndTheRestDroppedWithOneNotice) {
    atOneTable();
    for (int i = 0; i < 8; ++i) say(*cem, "satır " + std::to_string(i));
    EXPECT_EQ(lines(*ali).size(), 5u);
    // Cem's frames have not been read since the set-up, so this covers all eight lines: five
    // relayed, three dropped, one notice.
    const auto notices = fresh(*cem, "toast");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].at("toast"), "Çok hızlı yazıyorsun, biraz bekle.");
    hub.clock().advance(std::chrono::seconds(5));
    say(*cem, "tekrar");
    EXPECT_EQ(lines(*ali).size(), 1u);
}

TEST_F(SocialChat, TheOwnerSwitchesTheTablesChatOffAndOn) {
    atOneTable();
    banu->send(R"({"sohbet":0})");
    settle();
    EXPECT_EQ(count(*banu, "com", "mso"), 1u) << "only the owner";
    say(*banu, "hâlâ açık");
    EXPECT_EQ(lines(*cem).size(), 1u);

    ali->send(R"({"sohbet":0})");
    settle();
    for (auto* c : {ali.get(), banu.get(), cem.get()}) EXPECT_EQ(count(*c, "com", "msx"), 1u);
    say(*banu, "kapalı mı");
    // The count runs over the whole test: the first msx came with the switch, the second answers
    // this blocked line.
    EXPECT_EQ(count(*banu, "com", "msx"), 2u);
    EXPECT_TRUE(lines(*cem).empty());

    ali->send(R"({"sohbet":1})");
    settle();
    EXPECT_EQ(frames(*cem, "toast").back().at("toast"), "Bu masada sohbet açıldı.");
    say(*banu, "açıldı");
    EXPECT_EQ(lines(*cem).size(), 1u);
}

TEST_F(SocialChat, AMutedPlayersLinesNoLongerReachTheViewerUntilHeIsHeardAgain) {
    atOneTable();
    // The sus request names nobody: it applies to the profile viewed last, so view() has to come
    // first.
    view(*cem, *banu);
    cem->send(R"(["sus"])");
    settle();
    EXPECT_EQ(count(*cem, "com", "sus"), 1u);
    say(*banu, "duyan var mı");
    EXPECT_TRUE(lines(*cem).empty());
    EXPECT_EQ(lines(*ali).size(), 1u);
    EXPECT_EQ(lines(*banu).size(), 1u) << "he sees his own line";

    // Stored: the next login still mutes him, and the profile says so.
    const int64_t cemId = id(*cem);
    cem = again(*cem, "Cem");
    ASSERT_EQ(id(*cem), cemId);
    // The new connection is not at the table yet, so Cem must join again before he can miss a line
    // there.
    cem->send(R"({"jg":)" + std::to_string(hub.gameList(1).at(0).id) + "}");
    settle();
    cem->seen = cem->transport->frames.size();
    say(*banu, "şimdi");
    EXPECT_TRUE(lines(*cem).empty());
    view(*cem, *banu);
    EXPECT_EQ(frames(*cem, "com").back().at("com"), "sus");

    // The same request now lifts the mute, since Banu is still the profile viewed last and is
    // muted.
    cem->send(R"(["sus"])");
    settle();
    EXPECT_EQ(frames(*cem, "toast").back().at("toast"), "Susturma kaldırıldı.");
    hub.clock().advance(std::chrono::seconds(5));
    say(*banu, "tekrar");
    EXPECT_EQ(lines(*cem).size(), 1u);
}

TEST_F(SocialChat, FriendChatGoesToTheFriendAndBackToTheWriter) {
    // These locals hide the fixture's members of the same names, which stay empty because
    // atOneTable() is not called.
    auto ali = player("Ali");
    auto banu = player("Banu");
    auto cem = player("Cem");
    makeFriends(*ali, *banu);
    const std::string aliId = std::to_string(id(*ali));
    const std::string banuId = std::to_string(id(*banu));
    ali->send(R"({"fchat":"naber \"dostum\"","fid":)" + banuId + "}");
    settle();
    const auto got = frames(*banu, "fc");
    ASSERT_EQ(got.size(), 1u);
    // Each side gets the other's id, as a string. The last element tells the directions apart:
    // empty for a line received, "1" for the writer's echo.
    EXPECT_EQ(got[0].at("fc"), (json::array{"naber \"dostum\"", json::value(aliId), ""}));
    const auto echo = frames(*ali, "fc");
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(echo[0].at("fc"), (json::array{"naber \"dostum\"", json::value(banuId), "1"}));

    // Not to a player who is no friend, nor to himself.
    ali->send(R"({"fchat":"merhaba","fid":)" + std::to_string(id(*cem)) + "}");
    settle();
    ali->send(R"({"fchat":"merhaba","fid":)" + aliId + "}");
    settle();
    EXPECT_EQ(count(*cem, "fc"), 0u);
    EXPECT_EQ(count(*ali, "fc"), 1u);
    EXPECT_EQ(frames(*ali, "toast").back().at("toast"), "Bu oyuncu arkadaş listende değil.");

    // A friend who muted the writer gets nothing, though the writer sees his line.
    view(*banu, *ali);
    banu->send(R"(["sus"])");
    settle();
    hub.clock().advance(std::chrono::seconds(5));
    ali->send(R"({"fchat":"duydun mu","fid":)" + banuId + "}");
    settle();
    EXPECT_EQ(count(*banu, "fc"), 1u);
    EXPECT_EQ(count(*ali, "fc"), 2u);
}

TEST_F(SocialChat, LinesToAnOfflineFriendWaitForHisLoginTheNewestFiftyOfThem) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    makeFriends(*ali, *banu);
    const std::string banuId = std::to_string(id(*banu));
    banu->session->closed();
    settle();
    for (int i = 1; i <= 55; ++i) {
        // One line a second stays within the five in five seconds that table chat allows.
        hub.clock().advance(std::chrono::seconds(1));
        ali->send(R"({"fchat":"satır )" + std::to_string(i) + R"(","fid":)" + banuId + "}");
        settle();
    }
    EXPECT_EQ(count(*ali, "fc"), 55u) << "each echoed to the writer";

    auto back = login("device-Banu");
    const auto kept = frames(*back, "fc");
    // Of 55 lines the oldest five are gone, so the kept ones run from 6 to 55 in the order
    // written.
    ASSERT_EQ(kept.size(), 50u);
    EXPECT_EQ(kept.front().at("fc").as_array().at(0), "satır 6");
    EXPECT_EQ(kept.back().at("fc").as_array().at(0), "satır 55");
    EXPECT_EQ(text(kept.front().at("fc").as_array().at(1)), std::to_string(id(*ali)));
    EXPECT_EQ(kept.front().at("fc").as_array().at(2), "");
    EXPECT_LT(find(*back, "friends"), find(*back, "fc")) << "the list first, or the lines drop";
    back->session->closed();
    EXPECT_EQ(count(*login("device-Banu"), "fc"), 0u) << "delivered once";
}

}  // namespace
}  // namespace okey::server
