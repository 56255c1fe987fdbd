/*
 * Feeds table lists into the lobby and checks the rows, their taps and the scrolling. A list is
 * validated as a whole before it touches a row; then its entries fill the 50 reusable rows, with
 * extra rows made for longer lists and removed for shorter ones. Filled rows move to the top, so
 * row(0) holds the last entry of the frame. A tap on a row takes over that table's options at once
 * but sends the join half a second later, which is why the tests run time before reading the sent
 * frames.
 */
#include <gtest/gtest.h>

#include "platform/scene/canvas_group.h"
#include "platform/scene/graphic.h"
#include "tests/game/lobby_scene/lobby_fixture.h"

namespace okey::test {
namespace {

class TableList : public LobbyTest {
  protected:
    // Puts the player in the lobby before the test body starts, with enough chips for the stakes
    // used here.
    TableList() { enterLobby(1000000); }

    int shownRows() {
        int n = 0;
        // active() counts as 0 or 1. Unused reusable rows stay in the content and are merely
        // hidden, so childCount() alone would not tell how many tables are shown.
        for (const auto& r : content().children()) n += r->active();
        return n;
    }
    bool hasRowNamed(std::string_view name) { return content().find(name) != nullptr; }
    const StatusScript& record(const Node& r) { return *r.get<StatusScript>(); }
};

TEST_F(TableList, RowsBeyondTheReusableFiftyAreMadeAndRemovedAgain) {
    receive(gamelist(60));
    EXPECT_EQ(content().childCount(), 60);
    EXPECT_EQ(shownRows(), 60);
    EXPECT_TRUE(hasRowNamed("PreList (50)"));
    EXPECT_TRUE(hasRowNamed("PreList (59)"));
    // Each row filled goes to the top: the last table of the list shows first.
    EXPECT_EQ(record(row(0)).uniq, "1059");
    EXPECT_EQ(record(row(59)).uniq, "1000");
    EXPECT_EQ(labelOf(*row(0).child(0)), "Masa 59");
    ws->clearSent();
    tap(row(0), 10);
    // Longer than the half second a tap waits before its join is sent.
    run(0.6);
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"jg":1059})"}) << "made rows answer taps too";

    receive(gamelist(0));
    EXPECT_EQ(content().childCount(), 50);
    EXPECT_EQ(shownRows(), 0);
    EXPECT_FALSE(hasRowNamed("PreList (50)"));

    // The same again: the reusable rows are the ones kept, so the names never repeat.
    receive(gamelist(60));
    // After 60 tables the made rows stand at the top, because filling turns the order round. Rows
    // must therefore not be removed by position: cutting everything past the fiftieth would drop
    // reusable rows and keep made ones, and the next list could make PreList (50) again.
    receive(gamelist(55));
    EXPECT_EQ(content().childCount(), 55);
    EXPECT_EQ(shownRows(), 55);
    int made = 0;
    for (const auto& r : content().children()) made += r->name() == "PreList (50)";
    EXPECT_EQ(made, 1);
}

TEST_F(TableList, RowShowsTheEntry) {
    receive(R"({"gamelist":[
        {"gameId":"7","name":"<b>Ali</b>","kisi":"1","ucret":"12345","canak":"800","seri":"1",
         "gostergeli":"0","lock":"1","dual":"1"},
        {"gameId":"8","name":"Veli","kisi":"3","ucret":"50","canak":"0","seri":"0",
         "gostergeli":"1","lock":"0","dual":"0"}]})");
    // The frame lists the locked table first, so it ends up below the open one.
    const Node& open = row(0);
    const Node& locked = row(1);
    EXPECT_EQ(labelOf(*locked.child(0)), "<b>Ali</b>");
    EXPECT_FALSE(locked.child(0)->get<Label>()->richText()) << "a table's name is shown as typed";
    EXPECT_EQ(labelOf(*locked.child(1)), "-") << "a table with one player shows no count";
    EXPECT_EQ(labelOf(*locked.child(2)), "12.345");
    // The record keeps the raw numbers for later use, with the pot in nomre and the stake in chip;
    // the dots appear just in the label.
    EXPECT_EQ(record(locked).nomre, "800");
    EXPECT_EQ(record(locked).chip, "12345");
    EXPECT_TRUE(locked.child(4)->active());
    EXPECT_FALSE(locked.child(5)->active());
    EXPECT_TRUE(locked.child(6)->active());
    // A locked table is dimmed to half alpha, on its texts as well as its icons, against 0.94 for
    // an open one.
    EXPECT_FLOAT_EQ(locked.child(1)->get<Graphic>()->color().a, 0.5f);
    EXPECT_FLOAT_EQ(locked.child(5)->get<Graphic>()->color().a, 0.5f);
    EXPECT_FALSE(locked.get<CanvasGroup>()->interactable());

    EXPECT_EQ(labelOf(*open.child(1)), "3");
    EXPECT_FALSE(open.child(4)->active());
    EXPECT_TRUE(open.child(5)->active());
    EXPECT_FALSE(open.child(6)->active());
    EXPECT_FLOAT_EQ(open.child(0)->get<Graphic>()->color().a, 0.94f);
    EXPECT_TRUE(open.get<CanvasGroup>()->interactable());

    // A reused row takes the next entry's look entirely, not what it showed before.
    receive(R"({"gamelist":[{"gameId":"9","name":"Can","kisi":"2","ucret":"5","canak":"0",
        "seri":"0","gostergeli":"0","lock":"0","dual":"0"}]})");
    EXPECT_FALSE(row(0).child(4)->active());
    EXPECT_FLOAT_EQ(row(0).child(1)->get<Graphic>()->color().a, 0.94f);
    EXPECT_TRUE(row(0).get<CanvasGroup>()->interactable());
}

TEST_F(TableList, ABadEntryLeavesTheShownListAsItWas) {
    receive(gamelist(3));
    // The four frames break in different places: a stake that is no number, an id that is no
    // number, an object where the array belongs, and an array element that is no object.
    for (const char* bad : {R"({"gamelist":[{"gameId":"1","ucret":"abc"}]})",
                            R"({"gamelist":[{"gameId":"x1","ucret":"5"}]})",
                            R"({"gamelist":{"gameId":"1"}})", R"({"gamelist":[7]})"}) {
        ws->clearSent();
        receive(bad);
        // The log was cleared for this frame, so exactly one error report must answer it.
        ASSERT_EQ(sent().size(), 1u) << bad;
        EXPECT_TRUE(sent()[0].starts_with(R"({"hata":)")) << bad;
        EXPECT_EQ(shownRows(), 3) << bad;
        EXPECT_EQ(record(row(0)).uniq, "1002") << bad;
    }
}

TEST_F(TableList, EachListAsksAgainNineSecondsLater) {
    wall.set({.year = 2026, .month = 12, .day = 22, .hour = 21, .second = 55});
    receive(gamelist(1));
    // 55 + 9 = 64, which wraps round the minute to second 4.
    EXPECT_EQ(st().reqList, 4);
    ws->clearSent();
    stepAt(3);
    stepAt(4);
    // Counts over both seconds, so asking at 3 and again at 4 would give 2 and fail.
    EXPECT_EQ(count(R"(["req"])"), 1);
}

TEST_F(TableList, TwoTapsWithinHalfASecondJoinOnlyTheSecondTable) {
    receive(gamelist(2));
    ws->clearSent();
    tap(row(1), 10.0);  // table 1000
    run(0.2);
    tap(row(0), 10.2);  // table 1001, stake 200
    // 0.6 s have now passed since the first tap and 0.4 s since the second. An empty log therefore
    // means the second tap cancelled the first join instead of adding its own.
    run(0.4);
    EXPECT_TRUE(sent().empty()) << "the last tap waits its half second";
    run(0.2);
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"jg":1001})"});
    EXPECT_EQ(st().roomscriptgameid, "1001");
    EXPECT_EQ(st().roomscriptscore, "200");
    EXPECT_EQ(labelOf(*st().CanakObj->child(1)), "200");
    EXPECT_EQ(labelOf(*st().CanakObj->child(2)), "200");
}

TEST_F(TableList, TheTappedRowGivesTheTableItsOptions) {
    receive(R"({"gamelist":[{"gameId":"5","name":"A","kisi":"2","ucret":"1500","canak":"0",
        "seri":"1","gostergeli":"1","lock":"0","dual":"1"}]})");
    // No time runs after this tap, so the options and the stake label must be in place before the
    // delayed join goes out.
    tap(row(0), 10.0);
    EXPECT_TRUE(st().seri);
    EXPECT_TRUE(st().gostergeli);
    EXPECT_TRUE(st().dual);
    EXPECT_EQ(labelOf(*st().CanakObj->child(2)), "1.500");
}

TEST_F(TableList, IconsOfARowSpeakInsteadOfJoining) {
    receive(R"({"gamelist":[{"gameId":"5","name":"A","kisi":"2","ucret":"10","canak":"0",
        "seri":"1","gostergeli":"1","lock":"1","dual":"0"}]})");
    const struct {
        int child;
        const char* notice;
    } icons[] = {{4, "Seri oyun"}, {5, "Göstergeli oyun"}, {6, "Bu masada oyun başlamış"}};
    // The table is locked, so its row is not interactable, yet the icons on it must still answer.
    for (const auto& icon : icons) {
        tap(*row(0).child(icon.child), 10.0 + icon.child);
        EXPECT_EQ(topNotice(), icon.notice);
    }
    ws->clearSent();
    tap(*row(0).child(3), 20.0);
    // A full second is enough for a join waiting from this tap, or from the icon taps before it,
    // to be sent and show up in the log.
    run(1);
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"goz":5})"}) << "the eye asks who sits there";
}

TEST_F(TableList, ADragScrollsTheListWithoutJoiningAndTheWheelScrollsItToo) {
    receive(gamelist(30));
    ws->clearSent();
    const float top = content().localPosition().y;
    // Taken before the drag because the row moves along with the content; the pointer path must
    // start from where the row was.
    const Vec3 at = row(2).position();
    EventSystem& events = scene.events();
    events.pointerDown({at.x, at.y}, 10);
    // Ten moves of 20 add up to 200, the distance the content is then expected to have travelled.
    for (int step = 1; step <= 10; ++step) events.pointerMove({at.x, at.y + 20.f * step});
    events.pointerUp({at.x, at.y + 200});
    EXPECT_NEAR(content().localPosition().y, top + 200, 0.5);
    run(1);
    EXPECT_TRUE(sent().empty()) << "a drag over a row is no tap";

    const float dragged = content().localPosition().y;
    events.wheel({at.x, at.y}, 1);  // up: back towards the top
    EXPECT_LT(content().localPosition().y, dragged);
}

TEST_F(TableList, RoomPlayerCounts) {
    receive(R"({"ioo":["0","12","3","0","1500","7"]})");
    // A count of 0 gives an empty label, not "0 Oyuncu".
    const char* expected[] = {"", "12 Oyuncu", "3 Oyuncu", "", "1500 Oyuncu", "7 Oyuncu"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(labelOf(*st().preroomObjArr[k]->child(0)), expected[k]);

    ws->clearSent();
    receive(R"({"ioo":["1","2"]})");
    EXPECT_EQ(sent().size(), 1u) << "too few counts are a broken frame";
    // The short frame held "2" for this room, so the old 12 shows that none of its counts were
    // applied.
    EXPECT_EQ(labelOf(*st().preroomObjArr[1]->child(0)), "12 Oyuncu");
}

}  // namespace
}  // namespace okey::test
