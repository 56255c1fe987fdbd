/*
 * Covers the staff panel from the button that opens it to the action form that sends requests. The
 * server first has to name the account staff; then a tap slides the panel in, and the request for
 * figures leaves when the slide ends. Answers fill the summary, the rows of last players and the
 * console, and one that cannot be read is reported and leaves the display as it was. Tests that
 * need the open panel call panelOpen(), which clears the opening request, so ws->sent() holds just
 * what the test itself caused.
 */
#include <string>
#include <vector>

#include "tests/game/staff/staff_fixture.h"

namespace okey::test {
namespace {

class StaffPanel : public StaffTest {};

TEST_F(StaffPanel, TheButtonShowsOnlyOnceTheServerNamesTheAccountStaff) {
    lobby();
    Node& button = at("LOBBYSCREEN/*ButtonAdm");
    EXPECT_FALSE(button.active());
    receive(R"({"com":"ip"})");
    receive(R"({"admin":[{"face":"1","dev":"2","rep":"0","info":""}]})");
    EXPECT_FALSE(button.active()) << "figures alone open nothing";
    receive(R"({"com":"adm"})");
    EXPECT_TRUE(button.active());
    // A trip to the table and back must not hide the button again.
    game->thirdScene();
    game->secondScene();
    EXPECT_TRUE(button.active()) << "it stays for the whole run";
}

TEST_F(StaffPanel, SlidesInAndAsksForFiguresOnlyOnceItIsIn) {
    lobby();
    receive(R"({"com":"adm"})");
    tap(at("LOBBYSCREEN/*ButtonAdm"));
    EXPECT_TRUE(panel().active());
    EXPECT_FLOAT_EQ(panel().localPosition().y, 606);
    EXPECT_EQ(plays("Audio/snapp"), 1);
    run(0.2);
    // After 0.2 s a third of the way is left, 202 of 606, so the slide takes 0.3 s at an even
    // speed. The request may not be out yet at this point; it is by the end of the next step.
    EXPECT_NEAR(panel().localPosition().y, 606.f / 3, 1) << "linear";
    EXPECT_EQ(count(R"({"admin":1})"), 0);
    run(0.1);
    EXPECT_FLOAT_EQ(panel().localPosition().y, 0);
    EXPECT_EQ(ws->sent(), std::vector<std::string>{R"({"admin":1})"});

    ws->clearSent();
    tap(at("HelpPanel/Card/CloseButton"));
    // Closing is quicker than opening: still visible after 0.1 s, back at 606 and hidden after 0.2
    // s.
    run(0.1);
    EXPECT_TRUE(panel().active());
    run(0.1);
    EXPECT_FLOAT_EQ(panel().localPosition().y, 606);
    EXPECT_FALSE(panel().active());
    EXPECT_TRUE(ws->sent().empty()) << "closing asks for nothing";
}

TEST_F(StaffPanel, WhileItIsOpenTheLobbyAroundTheCardTakesNoTap) {
    panelOpen();
    receive(R"({"com":"bns","total":"2500"})");
    Node& bonus = at("LOBBYSCREEN/*BonusButton");
    ASSERT_TRUE(bonus.activeInHierarchy());
    // The bonus button lies outside the card, so it is the open panel as a whole that has to
    // swallow this tap. The same tap claims the bonus once the panel has gone.
    tap(bonus);
    EXPECT_TRUE(ws->sent().empty()) << "the bonus above the card was not claimed";
    tap(at("HelpPanel/Card/CloseButton"));
    run(0.3);
    tap(bonus);
    EXPECT_EQ(ws->sent(), std::vector<std::string>{R"(["bonus"])"}) << "and is once it is gone";
}

TEST_F(StaffPanel, ClosedWhileSlidingInItAsksForNothing) {
    lobby();
    receive(R"({"com":"adm"})");
    Node& button = at("LOBBYSCREEN/*ButtonAdm");
    tap(button);
    run(0.1);
    // The same button closes the panel while it is a third of the way in. The half second that
    // follows is longer than the full slide, so a request still waiting for its end would show up.
    tap(button);
    run(0.5);
    EXPECT_FALSE(panel().active());
    EXPECT_EQ(count(R"({"admin":1})"), 0);
}

TEST_F(StaffPanel, TheTableAndTheLoginScreenPutItAway) {
    panelOpen();
    // Here the panel is fully in when the table takes over; below, the login screen arrives 0.1 s
    // into the slide.
    game->thirdScene();
    EXPECT_FALSE(panel().active());
    game->secondScene();
    tap(at("LOBBYSCREEN/*ButtonAdm"));
    run(0.1);
    game->firstScene();
    run(0.5);
    EXPECT_FALSE(panel().active());
    // panelOpen() cleared the first request, so a count of 0 speaks for the second, interrupted
    // opening.
    EXPECT_EQ(count(R"({"admin":1})"), 0);
}

TEST_F(StaffPanel, FigureButtonsAskForComplaintsAndTotals) {
    panelOpen();
    tap(at("HelpPanel/*ButtonComp"));
    tap(at("HelpPanel/*ButtonTotal"));
    // The two requests differ in type and spacing, a bare 2 and a quoted b, and are compared to
    // the letter.
    EXPECT_EQ(ws->sent(), (std::vector<std::string>{R"({"admin":2})", R"({"admin": "b" })"}));
}

TEST_F(StaffPanel, SummaryAddsThePartialCountsAndShowsThemApart) {
    panelOpen();
    receive(R"({"admin":[{"face":12,"dev":"30","rep":"3","info":"<b>2 masa</b>"}]})");
    // The total is 12 plus 30, given once as a number and once as a string, with the two parts
    // shown apart underneath.
    EXPECT_EQ(text("HelpPanel/*ButtonTotal/#0"), "OYUNCU SAYISI\n42");
    EXPECT_EQ(text("HelpPanel/*ButtonTotal/#1"), "12 / 30");
    EXPECT_EQ(text("HelpPanel/*ButtonComp"), "ŞİKAYETLER\n3");
    const Label& info = *at("HelpPanel/*LastUsers/#1").get<Label>();
    EXPECT_EQ(info.text(), "<b>2 masa</b>");
    EXPECT_FALSE(info.richText()) << "the server's line shows as it is";
}

TEST_F(StaffPanel, AFigureThatIsNoNumberChangesNothingAndIsReported) {
    panelOpen();
    receive(R"({"admin":[{"face":"x","dev":"30","rep":"3","info":"i"}]})");
    // The complaint count in the message is valid, yet it stays at 0 too: one bad figure holds
    // back the whole summary.
    EXPECT_EQ(text("HelpPanel/*ButtonTotal/#0"), "OYUNCU SAYISI\n0");
    EXPECT_EQ(text("HelpPanel/*ButtonComp"), "ŞİKAYETLER\n0");
    EXPECT_EQ(reports(), 1);
}

TEST_F(StaffPanel, LastPlayersFillTheirRowsWithRecordAndPicture) {
    panelOpen();
    receive(R"({"last10":[{"name":"Ali <b>","uid":"3000123","playerid":"7","score":"900"},)"
            R"({"name":"Veli","uid":"12","playerid":"8","score":"50"}]})");
    Node& rows = at("HelpPanel/*LastUsers/#2");
    // The ten rows are part of the scene and are switched on as needed, not created for each
    // message.
    ASSERT_EQ(rows.childCount(), 10);
    EXPECT_TRUE(rows.child(0)->active());
    EXPECT_TRUE(rows.child(1)->active());
    EXPECT_FALSE(rows.child(2)->active()) << "rows without a player stay hidden";
    const Label& name = *rows.child(0)->child(1)->get<Label>();
    EXPECT_EQ(name.text(), "Ali <b>");
    EXPECT_FALSE(name.richText());
    const StatusScript& record = *rows.child(0)->get<StatusScript>();
    EXPECT_EQ(record.nomre, "Ali <b>");
    EXPECT_EQ(record.uniq, "3000123");
    EXPECT_EQ(record.playerid, "7");
    EXPECT_EQ(record.chip, "900");
    // Two players arrive but one picture is requested, so a row does not by itself cause a
    // request.
    EXPECT_EQ(http.requestedUrls().size(), 1u) << "the social account's picture is asked for";
}

TEST_F(StaffPanel, AMessageOfBothKindsFillsTheSummaryOnlyWhenItsFirstElementHasFigures) {
    panelOpen();
    receive(
        R"({"admin":[{"rep":"5"}],"last10":[{"name":"Can","uid":"1","playerid":"2","score":"3"}]})");
    // The first element has a complaint count but neither of the player figures, so the summary is
    // passed over without a report, while the player list in the same message is still shown.
    EXPECT_EQ(text("HelpPanel/*ButtonComp"), "ŞİKAYETLER\n0");
    EXPECT_EQ(text("HelpPanel/*LastUsers/#2/#0/#1"), "Can");
    receive(R"({"last10":[{"name":""}]})");
    EXPECT_EQ(text("HelpPanel/*LastUsers/#2/#0/#1"), "Can")
        << "a nameless first row changes nothing";
    EXPECT_EQ(reports(), 0);
}

// Eleven players for ten rows: the list is refused as a whole, and the first ten are not shown
// either.
TEST_F(StaffPanel, MorePlayersThanRowsFillNoneAndAreReported) {
    panelOpen();
    std::string players;
    for (int i = 0; i < 11; ++i)
        players += std::string(i ? "," : "") + R"({"name":"P)" + std::to_string(i) +
                   R"(","uid":"1","playerid":"1","score":"1"})";
    receive(R"({"last10":[)" + players + "]}");
    EXPECT_FALSE(at("HelpPanel/*LastUsers/#2/#0").active());
    EXPECT_EQ(reports(), 1);
}

TEST_F(StaffPanel, ComplaintsPadTheirIdsToNineCharactersAndShowTextAsWritten) {
    panelOpen();
    receive(
        R"({"sikayetler":[)"
        R"({"created":"2026-12-22T20:59:07","source":"1234","target":"56789","mtext":"küfür etti"},)"
        R"({"created":"2026-01-02 03:04","source":"12","target":"34","mtext":"<color=#ff0000>hile</color>"}]})");
    // The padding counts both ids together: 1234 and 56789 make nine characters and get no space,
    // 12 and 34 make four and get five. The time is read with a T or a space in the middle, with
    // or without seconds.
    EXPECT_EQ(console(),
              "Son şikayetler: \n"
              "[26.12.22 20:59] [1234>56789]küfür etti\n"
              "[26.01.02 03:04] [12>34]     <color=#ff0000>hile</color>\n");
    EXPECT_FALSE(at("HelpPanel/*Console").get<Label>()->richText());
}

TEST_F(StaffPanel, AComplaintWithoutAReadableTimeIsReported) {
    panelOpen();
    receive(R"({"sikayetler":[{"created":"dün","source":"1","target":"2","mtext":"x"}]})");
    EXPECT_EQ(reports(), 1);
    // Not even the heading is printed when an entry has no readable time.
    EXPECT_EQ(console(), "");
}

TEST_F(StaffPanel, TheSelectorNamesTheActionAndAsksForDaysFromActionTwoOn) {
    panelOpen();
    Node& days = at("HelpPanel/*InputField2");
    EXPECT_FALSE(days.active());
    EXPECT_EQ(text("HelpPanel/*ButtonOk"), "Sorgula");
    // The actions run from 0 to 7, and the selected index is the number sent first in the request.
    ASSERT_EQ(selector().options().size(), 8u);

    tap(at("HelpPanel/*DropdownMenu"));
    tap(at("Dropdown List/Item 3: Küfür banı (gün)"));
    EXPECT_EQ(selector().value(), 3);
    EXPECT_EQ(text("HelpPanel/*ButtonOk"), "Küfür banı (gün)");
    EXPECT_TRUE(days.active());
    EXPECT_EQ(labelOf(*dayField().placeholder()), "gün_sayısı");

    // Going back below action 2 has to hide the days again, and a value set from code must update
    // the form as a tap does.
    selector().setValue(1);
    EXPECT_FALSE(days.active());
    EXPECT_EQ(text("HelpPanel/*ButtonOk"), "Benzer hesap ve arkadaş");
}

// One filling of the form, with the exact frame it should send or the notice it should show
// instead.
struct ActionCase {
    int action;
    const char* id;
    const char* days;
    const char* sent;    // "" when nothing goes out
    const char* notice;  // "" when none shows
};

class ActionForm : public StaffPanel, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionForm, SendsBareWholeNumbersOrRefusesWithANotice) {
    const ActionCase& c = GetParam();
    panelOpen();
    game->ToastBox("");
    act(c.action, c.id, c.days);
    const std::vector<std::string> expected =
        *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{};
    EXPECT_EQ(ws->sent(), expected);
    EXPECT_EQ(topNotice(), c.notice);
    // This holds for refused ids as well, including an empty one, because the check is made in
    // every case.
    EXPECT_EQ(at("HelpPanel/*ProfileObj").get<StatusScript>()->playerid, c.id)
        << "the profile keeps the id as typed";
}

// The numbers are written into the request without quotes, so anything but digits could change its
// shape, as 42]]} would by closing the array. 9007199254740993 is 2 to the power 53 plus 1, which
// a double cannot hold, so it must arrive digit for digit. 9300000000000000000 is above the signed
// 64-bit limit of 9223372036854775807 and is refused. Days are checked from action 2 on, where 0
// is allowed and an empty field is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionForm,
    ::testing::Values(
        ActionCase{0, "42", "", R"({"admin":[0, 42]})", ""},
        ActionCase{1, "42", "7", R"({"admin":[1, 42]})", ""},  // the days are not its business
        ActionCase{2, "42", "3", R"({"admin":[2, 42,3]})", ""},
        ActionCase{7, "9007199254740993", "0", R"({"admin":[7, 9007199254740993,0]})", ""},
        ActionCase{3, "42", "", "", "Gün sayısı boş bırakılamaz."},
        ActionCase{0, "", "", "", "ID alanı boş bırakılamaz."},
        ActionCase{4, "", "5", "", "ID alanı boş bırakılamaz."},
        ActionCase{0, "42]]}", "", "", "ID alanına yalnızca tam sayı yazılabilir."},
        ActionCase{1, "-5", "", "", "ID alanına yalnızca tam sayı yazılabilir."},
        ActionCase{0, " 42", "", "", "ID alanına yalnızca tam sayı yazılabilir."},
        ActionCase{0, "1e3", "", "", "ID alanına yalnızca tam sayı yazılabilir."},
        ActionCase{0, "9300000000000000000", "", "", "ID alanına yalnızca tam sayı yazılabilir."},
        ActionCase{2, "4,2", "3", "", "ID alanına yalnızca tam sayı yazılabilir."},
        ActionCase{2, "42", "1.5", "", "Gün sayısına yalnızca tam sayı yazılabilir."},
        ActionCase{6, "42", "-1", "", "Gün sayısına yalnızca tam sayı yazılabilir."},
        ActionCase{5, "42", "3,1]", "", "Gün sayısına yalnızca tam sayı yazılabilir."}));

TEST_F(StaffPanel, WithoutAnIdFieldShownAnEmptyIdIsNotComplainedAbout) {
    panelOpen();
    game->ToastBox("");
    // With the field hidden, an empty id still stops the request, but the notice about it is left
    // out.
    at("HelpPanel/*InputField").setActive(false);
    act(0, "");
    EXPECT_TRUE(ws->sent().empty());
    EXPECT_EQ(topNotice(), "");
}

}  // namespace
}  // namespace okey::test
