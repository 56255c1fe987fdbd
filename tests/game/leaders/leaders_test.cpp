/*
 * Exercises the leaders drawer of the lobby: its slide, the ranking each tab asks for, how replies
 * fill the podium and rows, and the statistics an entry opens. Replies are built with figures that
 * follow from the place k, so expected texts can be worked out from k. Tests usually start with
 * the drawer open and its first request forgotten, then select tabs or feed replies and read
 * labels, alphas and the records kept on the entries. A reply fills its lists even while another
 * tab is shown.
 */
#include <string>
#include <vector>

#include "platform/scene/canvas_group.h"
#include "platform/scene/toggle.h"
#include "social/social.h"
#include "tests/game/social/social_fixture.h"

namespace okey::test {
namespace {

// Entry k (from 1) of a ranking: "Oyuncu k", pid 1000 + k, the chips falling with k.
std::string entry(int k, std::string_view extra = "") {
    // For k = 4 this gives uid 104, playerid 1004 and score 5000000 - 4000 = 4996000, all as JSON
    // strings. `extra` is inserted raw before the closing brace, so it must bring its own leading
    // comma.
    return R"({"name":"Oyuncu )" + std::to_string(k) + R"(","uid":")" + std::to_string(100 + k) +
           R"(","playerid":")" + std::to_string(1000 + k) + R"(","score":")" +
           std::to_string(5000000 - k * 1000) + "\"" + std::string(extra) + "}";
}

// With a figureKey each entry also carries 1500 × k under that name, so 3000 for k = 2. `more` is
// placed after the list for members beside it, such as lastweek, and also needs its leading comma.
std::string ranking(std::string_view key, int count, std::string_view figureKey = "",
                    std::string_view more = "") {
    std::string out = "{\"" + std::string(key) + "\":[";
    for (int k = 1; k <= count; ++k) {
        const std::string figure = figureKey.empty() ? std::string()
                                                     : ",\"" + std::string(figureKey) + "\":\"" +
                                                           std::to_string(1500 * k) + "\"";
        out += (k > 1 ? "," : "") + entry(k, figure);
    }
    return out + "]" + std::string(more) + "}";
}

class Leaders : public SocialTest {
  protected:
    Node& panel() { return *st().LOBBYSCREEN->find("LeadersPanel"); }
    Node& part(std::string_view name) { return *panel().find(name); }
    Node& podium(int place) { return *part("First3Lead").child(place - 1); }
    // Rows count from 0, places from 1. What row 0 holds depends on the list: place 4 under the
    // podium, place 1 in the weekly list, place 2 in the experience list, whose leader has a card
    // of its own.
    Node& row(std::string_view list, int i) { return *part(list).child(i); }
    static std::string text(Node& entry, int child) { return labelOf(*entry.child(child)); }
    // An entry's children have a fixed order: 1 is the figure, 2 the name and 3 the rank, so a
    // change in the layout's order breaks these three readers.
    std::string name(Node& entry) { return text(entry, 2); }
    std::string number(Node& entry) { return text(entry, 1); }
    std::string rank(Node& entry) { return text(entry, 3); }
    // Tabs show and hide their lists by CanvasGroup alpha, so this tells which list is on view
    // where active() would not.
    float alpha(std::string_view name) { return part(name).get<CanvasGroup>()->alpha(); }
    void selectTab(std::string_view tab) { part(tab).get<Toggle>()->setIsOn(true); }
    // The drawer open, at rest.
    void opened() {
        // The 0.6 s covers the tenth of a second the drawer waits and the slide after it. The
        // request sent on opening is then cleared.
        inLobby();
        game->social().leaders.ShowLeadersPanel();
        run(0.6);
        ws->clearSent();
    }
};

TEST_F(Leaders, DrawerOpensAskingForTheShownTabAndCloses) {
    inLobby();
    EXPECT_FALSE(panel().active());
    tap(*st().LOBBYSCREEN->find("ButtonLeaders"));
    // The request and the activation happen within the tap itself, before the drawer starts to
    // move.
    EXPECT_EQ(sent(), std::vector<std::string>{R"(["leaders"])"});
    EXPECT_TRUE(panel().active());
    run(0.1);
    EXPECT_EQ(panel().localPosition().y, -330) << "it waits a tenth of a second";
    run(0.4);
    EXPECT_EQ(panel().localPosition().y, -21);
    tap(*panel().find("ButtonClose"));
    run(0.3);
    EXPECT_EQ(panel().localPosition().y, -330);
    EXPECT_EQ(sent().size(), 1u) << "closing asks for nothing";
}

TEST_F(Leaders, OpeningAsksForTheWeekOnlyOnItsTab) {
    opened();
    selectTab("TecrubeToggle");
    // The same call opens and shuts the drawer. This one shuts it, the clear drops the tab's own
    // request, and the next call reopens it with the experience tab still selected.
    game->social().leaders.ShowLeadersPanel();
    run(0.4);
    ws->clearSent();
    game->social().leaders.ShowLeadersPanel();
    EXPECT_EQ(sent(), std::vector<std::string>{R"(["leaders"])"}) << "the experience tab too";
    run(0.6);
    selectTab("WeeklyToggle");
    game->social().leaders.ShowLeadersPanel();
    run(0.4);
    ws->clearSent();
    game->social().leaders.ShowLeadersPanel();
    EXPECT_EQ(sent(), std::vector<std::string>{R"(["weekly"])"});
}

TEST_F(Leaders, TabsAskForTheirRankingAndShowOnlyTheirLists) {
    opened();
    selectTab("WeeklyToggle");
    EXPECT_EQ(sent(), std::vector<std::string>{R"(["weekly"])"});
    EXPECT_EQ(alpha("WeeklyScroll"), 1);
    EXPECT_EQ(alpha("First1Week"), 1);
    EXPECT_EQ(alpha("LiderlerScroll"), 0);
    // Being invisible does not by itself stop a group from taking touches, so a hidden list must
    // also stop blocking raycasts or it could catch taps meant for the shown one.
    EXPECT_FALSE(part("First3Lead").get<CanvasGroup>()->blocksRaycasts());
    selectTab("TecrubeToggle");
    EXPECT_EQ(sent().back(), R"(["tecrube"])");
    EXPECT_EQ(alpha("TecrubeScroll"), 1);
    EXPECT_EQ(alpha("First1Tecrube"), 1);
    EXPECT_EQ(alpha("WeeklyScroll"), 0);
    ws->clearSent();
    selectTab("LeadersToggle");
    EXPECT_TRUE(sent().empty()) << "the all-time board is asked for when the drawer opens";
    EXPECT_EQ(alpha("First3Lead"), 1);
    EXPECT_TRUE(part("LiderlerScroll").get<CanvasGroup>()->interactable());
    EXPECT_EQ(alpha("TecrubeScroll"), 0);
}

TEST_F(Leaders, FortyLeadersFillThePodiumAndTwentyEightRows) {
    opened();
    // Places 1 to 3 go to the podium and 4 to 31 to the 28 rows; entries 32 to 40 have no place
    // and are dropped.
    receive(ranking("leaders", 40));
    EXPECT_EQ(name(podium(1)), "Oyuncu 1");
    // The score 5000000 - 1000 = 4999000 is shortened to millions with three decimals.
    EXPECT_EQ(number(podium(1)), "4.999M");
    const Color badges[] = {Color::rgb255(224, 153, 86, 240), Color::rgb255(70, 136, 129, 240),
                            Color::rgb255(86, 117, 224, 240)};
    for (int place = 1; place <= 3; ++place) {
        EXPECT_EQ(rank(podium(place)), std::to_string(place));
        EXPECT_EQ(podium(place).child(3)->get<Image>()->color(), badges[place - 1]);
    }
    Node& list = part("contentLeader");
    for (int i = 0; i < list.childCount(); ++i) {
        EXPECT_TRUE(list.child(i)->active()) << i;
        EXPECT_EQ(rank(*list.child(i)), std::to_string(i + 4));
    }
    EXPECT_EQ(name(row("contentLeader", 27)), "Oyuncu 31") << "the 31st is the last shown";
    // The record keeps the values as they were sent, without the shortening used for the labels.
    const StatusScript& record = *row("contentLeader", 0).get<StatusScript>();
    EXPECT_EQ(record.nomre, "Oyuncu 4");
    EXPECT_EQ(record.playerid, "1004");
    EXPECT_EQ(record.uniq, "104");
    EXPECT_EQ(record.chip, "4996000");
}

TEST_F(Leaders, ShortReplyLeavesThePlacesItDoesNotReach) {
    opened();
    // Five entries fill the podium and rows 0 and 1. The second reply has only two, so places 1
    // and 2 change while place 3 and the rows keep the first reply's players.
    receive(ranking("leaders", 5));
    receive(R"({"leaders":[{"name":"Ahmet Yılmaz Can","uid":"7","playerid":"8","score":"12345"},)"
            R"({"name":"Bora","uid":"9","playerid":"10","score":"999"}]})");
    // The label keeps eleven characters and ends with a dot, which here drops the z of the second
    // word and all that follows.
    EXPECT_EQ(name(podium(1)), "Ahmet Yılma.");
    EXPECT_EQ(podium(1).get<StatusScript>()->nomre, "Ahmet Yılmaz Can") << "the record is whole";
    // Below a million the figure is written in full with dots between the thousands.
    EXPECT_EQ(number(podium(1)), "12.345");
    EXPECT_EQ(name(podium(2)), "Bora");
    EXPECT_EQ(name(podium(3)), "Oyuncu 3");
    EXPECT_EQ(name(row("contentLeader", 0)), "Oyuncu 4");
    EXPECT_FALSE(row("contentLeader", 2).active()) << "never filled";
}

TEST_F(Leaders, WeekShowsWhatWasWonAndLastWeeksWinner) {
    opened();
    receive(ranking("weekly", 35, "weeklystart",
                    R"(,"lastweek":{"name":"Zeynep","uid":"3","playerid":"4","score":"800",)"
                    R"("weeklystart":"2500000"})"));
    Node& first = row("contentWeekly", 0);
    // The week's rows show weeklystart, 1500 × 1 here, and not the score.
    EXPECT_EQ(number(first), "1.500");
    EXPECT_EQ(rank(first), "1");
    EXPECT_EQ(first.get<StatusScript>()->chip, "4999000") << "the record keeps the chips";
    EXPECT_EQ(rank(row("contentWeekly", 30)), "31");
    Node& winner = *part("First1Week").child(1);
    EXPECT_TRUE(winner.active());
    EXPECT_EQ(name(winner), "Zeynep");
    // Last week's winner is also shown by weeklystart, 2500000, and not by the score of 800.
    EXPECT_EQ(number(winner), "2.500M");

    // A week nobody won: the server names nobody, and nobody is shown.
    receive(ranking("weekly", 1, "weeklystart",
                    R"(,"lastweek":{"name":"","uid":"0","playerid":"","score":"0",)"
                    R"("weeklystart":"0"})"));
    // Hiding the card is not enough: its record must be emptied too, or it would still hold the
    // previous winner's playerid.
    EXPECT_FALSE(winner.active());
    EXPECT_TRUE(winner.get<StatusScript>()->playerid.empty());
}

TEST_F(Leaders, ExperienceCountsTheHandsPlayed) {
    opened();
    receive(ranking("tecrube", 3, "total"));
    Node& leader = *part("First1Tecrube").child(1);
    EXPECT_EQ(name(leader), "Oyuncu 1");
    // The figure is still the score; `total` goes into the rank text. The leader's 1500 × 1 is
    // written out in words, while row 0 holds k = 2 and so reads 3.000 and place 2.
    EXPECT_EQ(number(leader), "4.999M");
    EXPECT_EQ(rank(leader), "TOPLAM 1.500 OYUN");
    EXPECT_EQ(rank(row("contentTecrube", 0)), "3.000 • 2");
    EXPECT_EQ(rank(row("contentTecrube", 1)), "4.500 • 3");
}

TEST_F(Leaders, BadRepliesChangeNothingAndAreReported) {
    opened();
    receive(ranking("leaders", 2));
    // The frames fail in turn on a list that is no array, a score, a uid and a playerid that are
    // not numbers, a missing total, and a lastweek without weeklystart. In the second frame the
    // first entry is valid, yet the podium must not change, so a reply has to be checked whole
    // before any place is filled.
    const char* frames[] = {
        R"({"leaders":5})",
        (R"({"leaders":[{"name":"A","uid":"1","playerid":"2","score":"9"},)"
         R"({"name":"B","uid":"1","playerid":"2","score":"çok"}]})"),
        R"({"leaders":[{"name":"A","uid":"x","playerid":"2","score":"9"}]})",
        R"({"leaders":[{"name":"A","uid":"1","playerid":"2 OR 1","score":"9"}]})",
        R"({"tecrube":[{"name":"A","uid":"1","playerid":"2","score":"9"}]})",
        R"({"weekly":[],"lastweek":{"name":"Z","uid":"1","playerid":"2","score":"9"}})",
    };
    for (const char* frame : frames) receive(frame);
    // One report per frame, however many entries it holds.
    EXPECT_EQ(reports(), static_cast<int>(std::size(frames)));
    EXPECT_EQ(name(podium(1)), "Oyuncu 1");
    EXPECT_EQ(podium(2).get<StatusScript>()->playerid, "1002");
    EXPECT_FALSE(part("First1Tecrube").child(1)->active());
    EXPECT_FALSE(part("First1Week").child(1)->active());
}

TEST_F(Leaders, EntriesOpenTheirPlayersStatisticsInTheTabsWords) {
    opened();
    receive(ranking("leaders", 5));
    tap(podium(2));
    // The key names the tab, pl, pw or pt, and the value is the entry's playerid sent as a number.
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"pl":1002})"});
    run(0.05);
    EXPECT_LT(podium(2).localScale().x, 1) << "the entry pulses";
    EXPECT_TRUE(st().StatsPanel->active());
    // Name and chips are there before any reply comes, and the chips are written in full here
    // instead of as 4.998M.
    EXPECT_EQ(labelOf(*st().StatsProfile->child(1)), "Oyuncu 2");
    EXPECT_EQ(labelOf(*st().StatsProfile->child(2)), "4.998.000");
    game->ShowStatsPanel();
    run(0.5);

    selectTab("WeeklyToggle");
    // A lastweek with an empty name needs no other field; the reply is still accepted and its rows
    // filled.
    receive(ranking("weekly", 2, "weeklystart", R"(,"lastweek":{"name":""})"));
    ws->clearSent();
    tap(row("contentWeekly", 1));
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"pw":1002})"});
    game->ShowStatsPanel();
    run(0.5);

    selectTab("TecrubeToggle");
    receive(ranking("tecrube", 2, "total"));
    ws->clearSent();
    tap(*part("First1Tecrube").child(1));
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"pt":1001})"});
}

TEST_F(Leaders, LoginScreenClosesTheOpenDrawer) {
    opened();
    game->firstScene();
    run(0.4);
    EXPECT_EQ(panel().localPosition().y, -330);
    // Since the drawer's own call toggles, returning to the login screen must call it only when
    // the drawer is open; otherwise this second time would slide it back up.
    game->firstScene();
    run(0.4);
    EXPECT_EQ(panel().localPosition().y, -330) << "a closed drawer stays closed";
}

}  // namespace
}  // namespace okey::test
