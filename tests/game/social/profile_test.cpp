/*
 * Opens the statistics panel from a seat, a friend, a spectator and the own profile, and checks
 * the request, the header, the figures and the buttons. The panel opens with a spinner as soon as
 * the request is made; a "ps" frame then puts the figures in its place, and a "com" frame after it
 * shows the friendship and mute buttons. Tests feed the frames in that order, mostly after
 * viewing(), which opens the panel on player 5. The last test covers the separate box that lists
 * who sits at a table.
 */
#include <string>

#include "social/social.h"
#include "tests/game/lobby_scene/lobby_fixture.h"
#include "tests/game/social/social_fixture.h"
#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {
namespace {

class Profile : public SocialTest {
  protected:
    Node& panel() { return *st().StatsPanel.get(); }
    std::string figure(int i) { return shown(*st().StatsFill->child(i)->get<Label>()); }
    std::string header(int i) { return labelOf(*st().StatsProfile->child(i)); }
    // Seats count from 1 and the array from 0, so seat 3 is element 2; seat 0 would read before
    // its start.
    Node& seatView(int seat) { return *st().playersObjArr[seat - 1].get(); }
    // The panel open on a player, its figures not there yet.
    void viewing() {
        // The 0.4 s let the panel finish opening. Clearing the sent list drops the statistics
        // request, so that tests can compare the whole list with what they cause themselves.
        inLobby();
        game->statsReq("5");
        run(0.4);
        ws->clearSent();
    }
    int rootIndex(const NodeHandle& n) { return n->siblingIndex(); }
};

// Wins and losses go out as plain numbers, the two records and the id as strings. The "sv." and
// "lastseen" fields stand beside "ps", not inside it.
std::string stats(int win, int lost, std::string_view lastseen = "2026-12-22T09:05:00") {
    return R"({"ps":{"win":)" + std::to_string(win) + R"(,"lost":)" + std::to_string(lost) +
           R"(,"maxwin":"1500000","maxchip":"98765432","id":"4242"},"sv.":"<b>v2</b>",)" +
           R"("lastseen":")" + std::string(lastseen) + R"("})";
}

TEST_F(Profile, FreeSeatIsAskedForAndATakenOneShowsItsPlayerAtTheTable) {
    atTable();
    // Nobody sits at seat 3 yet, so the tap asks for the seat by its number. Once a player is
    // there, the same tap asks for statistics by the player id, 5 for Veli, and not by the seat.
    tap(seatView(3));
    EXPECT_EQ(count(R"({"player":3})"), 1);
    EXPECT_FALSE(panel().active());

    receive(players({player(2, "Veli", "501", "5", "2500")}));
    ws->clearSent();
    tap(seatView(2));
    EXPECT_EQ(ws->sent(), std::vector<std::string>{R"({"ps":5})"});
    EXPECT_TRUE(panel().active());
    EXPECT_EQ(header(1), "Veli");
    EXPECT_EQ(header(2), "2.500");
    // Later siblings are drawn over earlier ones, so the panel and the boxes both need a higher
    // index than the table.
    EXPECT_GT(rootIndex(st().StatsPanel), rootIndex(st().VIREL)) << "drawn over the table";
    EXPECT_GT(rootIndex(st().BoxContent), rootIndex(st().VIREL));
    EXPECT_FALSE(st().NameChangeButton->active()) << "only the own profile";
}

TEST_F(Profile, OwnProfileOffersTheNameChange) {
    inLobby();
    tap(*st().ProfileObject.get());
    EXPECT_EQ(count(R"({"ps":77})"), 1);
    EXPECT_EQ(header(1), "Ayşe");
    EXPECT_EQ(header(2), "50.000");
    run(0.4);
    EXPECT_TRUE(st().NameChangeButton->active());
    EXPECT_FALSE(st().NameCContent->active()) << "until its button is pressed";
    tap(*st().NameChangeButton.get());
    EXPECT_TRUE(st().NameCContent->active());
}

TEST_F(Profile, FriendsOpenTheirStatistics) {
    inLobby();
    receive(friendsFrame({friendOf("Zeynep", "12", "777")}));
    tap(entry(0));
    EXPECT_EQ(count(R"({"ps":12})"), 1);
    // No figures have arrived yet: name and chips come from the tapped entry, not from the
    // server's answer.
    EXPECT_EQ(header(1), "Zeynep");
    EXPECT_EQ(header(2), "777");
}

TEST_F(Profile, SpectatorsOpenTheirStatistics) {
    atTable();
    receive(R"({"izleyici":[{"name":"Can","uid":"3","pid":"33","score":"10"}]})");
    // The spectators are listed in the chat panel, so it has to be open before one of them can be
    // tapped.
    game->ShowChatPanel();
    run(0.5);
    tap(*st().SpectorRect->child(0)->child(0));
    EXPECT_EQ(count(R"({"ps":33})"), 1);
}

TEST_F(Profile, TableRowIconsAskWhoSitsThereOrTellTheTablesKind) {
    inLobby();
    receive(gamelist(1));
    Node& row = *st().ContentPreList->child(0);
    // Turned on by hand, so that the icon can be tapped whatever kind of table the row describes.
    row.child(4)->setActive(true);
    tap(*row.child(3));
    EXPECT_EQ(count(R"({"goz":1000})"), 1);
    tap(*row.child(4));
    EXPECT_EQ(topNotice(), "Seri oyun");
}

TEST_F(Profile, ViewWithoutAPlayerOpensNothing) {
    atTable();
    // Builds a view that looks taken but has no player id. The tap then ends in a report, with the
    // panel still closed.
    statusScriptOf(seatView(2)).playerid.clear();
    seatView(2).child(1)->setActive(true);
    tap(seatView(2));
    EXPECT_FALSE(panel().active());
    EXPECT_EQ(reports(), 1);
}

struct ShareCase {
    int win, lost;
    const char* total;
    const char* share;
};

class WinShare : public Profile, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(WinShare, FiguresShowGamesAndTheShareWonRoundedUp) {
    const ShareCase& c = GetParam();
    viewing();
    receive(stats(c.win, c.lost));
    EXPECT_EQ(figure(0), c.total);
    EXPECT_EQ(figure(1), c.share);
}

// The share is rounded up: 1 of 3 is 33.3 and shows as 34. With no games played it is 0, with no
// division by zero, and thousands are grouped in both figures.
INSTANTIATE_TEST_SUITE_P(Games, WinShare,
                         ::testing::Values(ShareCase{3, 1, "4", "3 %75"},
                                           ShareCase{1, 2, "3", "1 %34"},
                                           ShareCase{0, 0, "0", "0 %0"},
                                           ShareCase{1500, 500, "2.000", "1.500 %75"}));

TEST_F(Profile, FiguresFillThePanelInPlaceOfTheSpinner) {
    viewing();
    EXPECT_TRUE(st().StatsLoading->active());
    EXPECT_FALSE(st().StatsContent->active());
    receive(stats(3, 1));
    EXPECT_FALSE(st().StatsLoading->active());
    EXPECT_TRUE(st().StatsContent->active());
    // The games lost; the total of 4 and the share won stand in the two figures before it.
    EXPECT_EQ(figure(2), "1");
    EXPECT_EQ(figure(3), "1.500.000");
    EXPECT_EQ(figure(4), "98.765.432");
    EXPECT_EQ(figure(5), "Bugün 09:05");
    EXPECT_EQ(figure(6), "Nu: 4242");
    EXPECT_EQ(figure(7), "<b>v2</b>") << "shown as received";
    EXPECT_FALSE(st().FriendAddButton->active()) << "until the server says who he is";
    EXPECT_EQ(labelOf(*st().FriendAddButton.get()), "Arkadaş Ekle");
    EXPECT_EQ(labelOf(*st().QuietButton.get()), "Sustur");
}

// The device is one hour east of UTC, its clock at 22.12.2026 21:05.
TEST_F(Profile, LastSeenWithAZoneIsTheDevicesLocalTime) {
    // With a zone the time is brought to UTC and then to the device: 09:05+03:00 is 06:05 UTC and
    // shows as 07:05. The day is counted after that step, so 01:30+03:00 on the 22nd is 23:30 on
    // the 21st, yesterday. 22:00-05:00 on the 19th becomes 04:00 on the 20th, two days ago, while
    // 23:30-01:00 on the 18th falls on the 19th, three days back, and shows only the date. A time
    // without a zone is shown unchanged.
    wall.setUtcOffsetMinutes(60);
    const struct {
        const char* lastseen;
        const char* shown;
    } cases[] = {
        {"2026-12-22T09:05:00+03:00", "Bugün 07:05"},
        {"2026-12-22T01:30:00+03:00", "Dün 23:30"},
        {"2026-12-21T23:30:00Z", "Bugün 00:30"},
        {"2026-12-19T22:00:00-05:00", "2 gün önce 04:00"},
        {"2026-12-18T23:30:00-01:00", "19.12.2026"},
        {"2026-12-22T09:05:00", "Bugün 09:05"},
    };
    viewing();
    for (const auto& c : cases) {
        receive(stats(1, 1, c.lastseen));
        EXPECT_EQ(figure(5), c.shown) << c.lastseen;
    }
}

TEST_F(Profile, SpinnerStopsByItselfWhenNoFiguresCome) {
    viewing();
    // viewing() has already used 0.4 s, so the spinner still turns at 11.9 s after the request and
    // has stopped by 12.5 s. The panel itself stays open.
    run(11.5);
    EXPECT_TRUE(st().StatsLoading->active());
    run(0.6);
    EXPECT_FALSE(st().StatsLoading->active());
    EXPECT_TRUE(panel().active());
}

TEST_F(Profile, BrokenFiguresChangeNothing) {
    viewing();
    receive(R"({"ps":{"win":"çok","lost":1}})");
    receive(R"({"ps":{"win":-1,"lost":1}})");
    // Wins and losses are fine here and only the date cannot be read, yet no figure appears: the
    // whole frame is checked before the panel changes.
    receive(stats(1, 1, "dün"));
    EXPECT_TRUE(st().StatsLoading->active());
    EXPECT_FALSE(st().StatsContent->active());
    EXPECT_EQ(reports(), 3);
}

TEST_F(Profile, FriendshipButtonFollowsWhatTheServerSays) {
    viewing();
    receive(stats(1, 1));
    // "co" is answered for a player who is not a friend: both buttons appear. "cox" further down
    // means a friend, so the first button offers removal and the mute button is hidden.
    receive(R"({"com":"co"})");
    EXPECT_TRUE(st().FriendAddButton->active());
    EXPECT_TRUE(st().QuietButton->active());
    tap(*st().FriendAddButton.get());
    // The message names no player; it relies on the profile that was asked for last.
    EXPECT_EQ(ws->sent(), std::vector<std::string>{R"(["freq"])"});
    run(0.3);
    EXPECT_FALSE(panel().active()) << "the button closes the panel";

    game->statsReq("5");
    run(0.4);
    receive(stats(1, 1));
    receive(R"({"com":"cox"})");
    EXPECT_EQ(labelOf(*st().FriendAddButton.get()), "Arkadaşı Sil");
    EXPECT_FALSE(st().QuietButton->active());
    // Needed because reopening the panel has sent a new statistics request.
    ws->clearSent();
    tap(*st().FriendAddButton.get());
    EXPECT_EQ(ws->sent(), std::vector<std::string>{R"(["frex"])"});
}

TEST_F(Profile, MuteButtonMutesAndTheServerConfirms) {
    viewing();
    receive(stats(1, 1));
    receive(R"({"com":"co"})");
    tap(*st().QuietButton.get());
    EXPECT_EQ(count(R"(["sus"])"), 1);
    // The label is checked after this answer: the tap sends the wish, and the server's "sus"
    // confirms it.
    receive(R"({"com":"sus"})");
    EXPECT_EQ(labelOf(*st().QuietButton.get()), "Konuştur");
}

TEST_F(Profile, ReportFoldsOpenAndGoesOutWithItsText) {
    viewing();
    receive(stats(1, 1));
    Node& report = *st().ReportPanel.get();
    // The same button opens and folds the report, which changes its y scale between 0 and 1 within
    // 0.3 s.
    tap(*st().ReportButton.get());
    EXPECT_TRUE(report.active());
    run(0.3);
    EXPECT_FLOAT_EQ(report.localScale().y, 1);
    tap(*st().ReportButton.get());
    run(0.3);
    EXPECT_FLOAT_EQ(report.localScale().y, 0);
    tap(*st().ReportButton.get());
    run(0.3);

    InputField& text = *report.child(1)->get<InputField>();
    // The quotes in the text test the escaping: unescaped they would end the JSON string early.
    text.setText("küfür \"etti\"");
    tap(*report.child(2));
    EXPECT_EQ(count(R"({"report":"küfür \"etti\""})"), 1);
    EXPECT_EQ(topNotice(), "Bidiriniz dikkate alınıp inceleme yapılacaktır.");
    EXPECT_EQ(text.text(), "");
    run(0.3);
    EXPECT_FALSE(panel().active());
    EXPECT_FLOAT_EQ(report.localScale().y, 0) << "folded for the next player";
}

TEST_F(Profile, EmptyReportSendsNothing) {
    viewing();
    // Despite its name this toggles, and here it unfolds the report. The text is left empty, and
    // the send below must then produce no message.
    game->social().profile.foldReport();
    run(0.3);
    game->social().profile.sendReport();
    EXPECT_TRUE(ws->sent().empty());
}

TEST_F(Profile, PlayersBoxListsTheTableAndHidesNineSecondsAfterTheLastReply) {
    inLobby();
    Node& goz = *st().BoxGoz.get();
    Node& rows = *goz.child(1);
    // The middle place is empty. A row keeps the index of its place, so Can stays in row 2 with
    // row 1 hidden, and row 3 is hidden because the reply has only three places.
    const std::string reply =
        R"({"goz":[{"name":"Ali","uid":"1","pid":"11","score":"5"},)"
        R"({"name":"","uid":"","pid":"","score":""},{"name":"Can","uid":"2","pid":"12","score":"9"}]})";
    receive(reply);
    EXPECT_TRUE(goz.active());
    EXPECT_FLOAT_EQ(goz.localPosition().x, 555);
    EXPECT_TRUE(rows.child(0)->active());
    EXPECT_EQ(labelOf(*rows.child(0)->child(1)), "Ali");
    EXPECT_FALSE(rows.child(1)->active()) << "an empty place";
    EXPECT_TRUE(rows.child(2)->active());
    EXPECT_EQ(rows.child(2)->get<StatusScript>()->playerid, "12");
    EXPECT_FALSE(rows.child(3)->active());
    run(0.5);
    EXPECT_FLOAT_EQ(goz.localPosition().x, 0);

    run(5);
    receive(reply);
    // 13.5 s after the first reply but 8 s after the second, so the box would be gone if the first
    // timer still counted. Another 1.8 s makes 9.8 s, which covers the nine seconds and the slide
    // out.
    run(8);
    EXPECT_TRUE(goz.active()) << "the second reply restarted the nine seconds";
    EXPECT_FLOAT_EQ(goz.localPosition().x, 0);
    run(1.8);
    EXPECT_FALSE(goz.active());
}

}  // namespace
}  // namespace okey::test
