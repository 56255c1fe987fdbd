/*
 * Follows the player to a table and through the taps he can make there. Server answers are fed in
 * with receive(): one confirms his own new table, another a join, and two refuse him. An answer
 * without details relies on the options and stake already held in the shared state, whereas one
 * with details overwrites them. The later tests tap seats, where the result depends on whether the
 * seat is occupied, whether the player is seated and whether a hand is running. Sent frames add up
 * until cleared, so the tests clear them before the tap or click they examine.
 */
#include <gtest/gtest.h>

#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "tests/game/lobby_scene/lobby_fixture.h"

namespace okey::test {
namespace {

// The answers that put the player at a table, and what he taps there.
class TableAnswers : public LobbyTest {
  protected:
    // Zero-based, while the seat numbers in the state and in the frames start at 1: seat(2) is
    // player 3.
    Node& seat(int i) { return *st().playersObjArr[i].get(); }
    std::string statusLine(int i) { return labelOf(*st().StatusObj->child(i)); }
};

TEST_F(TableAnswers, OwnTableSeatsThePlayerAtSeatOne) {
    openIn("3", 1234567);
    slider().setValue(20000);
    option(2).setIsOn(true);  // fast game
    option(3).setIsOn(true);  // two players
    createButton().get<Button>()->press();
    // The answer names neither stake nor options, so everything checked below comes from what was
    // set in the panel before the press.
    receive(R"({"com":"cr"})");
    EXPECT_EQ(st().seat, 1);
    EXPECT_EQ(st().roomscriptscore, "20000");
    EXPECT_EQ(labelOf(*st().CanakObj->child(1)), "20.000");
    EXPECT_EQ(labelOf(*st().CanakObj->child(2)), "0");
    EXPECT_EQ(statusLine(1), "Rakip(ler) Bekleniyor...");
    EXPECT_EQ(statusLine(2), "Seri, Göstergesiz ");
    EXPECT_TRUE(st().Sgiconc->child(0)->active());
    EXPECT_FALSE(st().Sgiconc->child(1)->active());
    // Child 1 of a seat is its occupied look and child 0 its free look, so exactly one of them
    // should be active.
    EXPECT_TRUE(seat(0).child(1)->active());
    EXPECT_FALSE(seat(0).child(0)->active());
    EXPECT_EQ(labelOf(*seat(0).child(1)->child(1)), "Ayşe");
    // 1234567 is cut to thousands, not rounded: rounding would give 1.235M.
    EXPECT_EQ(labelOf(*seat(0).child(1)->child(2)), "1.234M");
    EXPECT_EQ(seat(0).get<StatusScript>()->playerid, "77");
    EXPECT_FALSE(seat(1).active()) << "a two-player table has no side seats";
    EXPECT_FALSE(seat(3).active());
    // Index 2 is the seat opposite the player, the one a two-player table keeps beside his own.
    EXPECT_TRUE(seat(2).active());

    EXPECT_FALSE(st().VIREL->active()) << "the table opens half a second later";
    run(0.6);
    EXPECT_TRUE(st().VIREL->active());
    EXPECT_FALSE(st().LOBBYSCREEN->active());
    EXPECT_FALSE(st().GamelistLoading->active());
}

TEST_F(TableAnswers, AcceptedJoinWatchesTheTable) {
    enterLobby(5000);
    st().seri = true;
    st().gostergeli = true;
    st().dual = false;
    receive(R"({"com":"jg"})");
    // No time is run here: unlike a table of one's own, a joined one opens as soon as the answer
    // is handled.
    EXPECT_TRUE(st().VIREL->active());
    EXPECT_EQ(statusLine(1), "Bu Masada İzleyicisiniz....");
    EXPECT_EQ(statusLine(2), "Seri, Göstergeli ");
    EXPECT_TRUE(seat(1).active());
    EXPECT_TRUE(seat(3).active());
}

TEST_F(TableAnswers, AJoinAnswerThatDescribesTheTableIsTakenAsTheTruth) {
    // A client seated back after a lost link never picked the table from the list.
    enterLobby(5000);
    // seri and dual start as the opposite of what the frame says, so the values checked below can
    // only have come from the frame.
    st().seri = false;
    st().gostergeli = false;
    st().dual = false;
    receive(R"({"com":"jg","gameId":"42","ucret":"2500","seri":"1","gostergeli":"0","dual":"1"})");
    EXPECT_EQ(st().roomscriptgameid, "42");
    EXPECT_EQ(st().roomscriptscore, "2500");
    EXPECT_TRUE(st().seri);
    EXPECT_FALSE(st().gostergeli);
    EXPECT_TRUE(st().dual);
    EXPECT_EQ(labelOf(*st().CanakObj->child(1)), "2.500");
    EXPECT_EQ(statusLine(2), "Seri, Göstergesiz ");
    EXPECT_FALSE(seat(1).active()) << "a two-player table";

    // A bad stake is refused before anything changes.
    st().roomscriptscore = "2500";
    receive(R"({"com":"jg","gameId":"43","ucret":"x"})");
    // The bad frame carries a valid new id, 43, so the unchanged 42 shows that the stake is
    // checked before the id is stored.
    EXPECT_EQ(st().roomscriptgameid, "42");
    EXPECT_EQ(st().roomscriptscore, "2500");
}

TEST_F(TableAnswers, RefusalsSayWhyAndStopTheSpinner) {
    const struct {
        const char* frame;
        const char* notice;
    } cases[] = {{R"({"com":"hf"})", "Giremezsin en fazla puanının yarısı olabilir."},
                 {R"({"com":"lk"})", "Lütfen oyunun bitmesini bekleyin."}};
    enterLobby(5000);
    for (const auto& c : cases) {
        game->joinGame("12", "500");
        run(0.3);
        // Makes sure the spinner really turns before the refusal arrives; otherwise finding it
        // hidden afterwards would prove nothing.
        ASSERT_TRUE(st().GamelistLoading->active());
        receive(c.frame);
        EXPECT_EQ(topNotice(), c.notice);
        EXPECT_FALSE(st().GamelistLoading->active());
    }
}

TEST_F(TableAnswers, AFreeSeatIsAskedForOrInvitedTo) {
    enterLobby(5000);
    game->thirdScene();
    run(0.1);
    ws->clearSent();
    tap(seat(2), 10);  // "Player (3)", free
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"player":3})"});

    ws->clearSent();
    // The same free seat now gets another answer: with a seat of his own, the player's tap asks
    // for the list of people to invite.
    st().seat = 1;
    tap(seat(2), 11);
    EXPECT_EQ(sent(), std::vector<std::string>{R"(["dlist"])"}) << "seated: invite instead";
    st().playing = true;
    ws->clearSent();
    tap(seat(2), 12);
    EXPECT_TRUE(sent().empty()) << "not while a hand runs";
}

TEST_F(TableAnswers, TheMobileBadgeOfASeatSaysWhereThePlayerPlays) {
    enterLobby(5000);
    game->thirdScene();
    Node& occupied = *seat(2).child(1);
    // The seat is made to look occupied by hand, since no frame has seated anyone. Both children
    // must be switched, or the free look would stay active under the tap.
    seat(2).child(0)->setActive(false);
    occupied.setActive(true);
    Node& badge = *occupied.find("Image_phone (i)");
    badge.setActive(true);
    ws->clearSent();
    tap(badge, 10);
    EXPECT_EQ(labelOf(*st().ToastObj2->child(0)), "Virel okey mobil uygulaması");
    EXPECT_TRUE(sent().empty()) << "an occupied seat is not asked for";
}

TEST_F(TableAnswers, AnInvitationGoesOutOncePerPlayer) {
    enterLobby(5000);
    // Builds by hand the parts that statusClick changes: the image that fades out, the label that
    // gets a new text and the icon, child 1, that is hidden.
    Node& button = scene.root().addChild("Button (i) (DavetSent)");
    button.add<Button>();
    button.add<Image>();
    button.addChild("Label").add<Label>().setText("Davet Et");
    button.addChild("Icon");
    statusScriptOf(button).playerid = "42";
    ws->clearSent();
    game->statusClick(button, button);
    // Repeats the click at once. The id 42 is already in davet_edilenler, so no second frame goes
    // out and the list does not grow.
    game->statusClick(button, button);
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"dav":42})"});
    EXPECT_EQ(labelOf(button), "Gönderildi");
    EXPECT_FLOAT_EQ(button.get<Image>()->color().a, 0);
    EXPECT_FALSE(button.child(1)->active());
    EXPECT_EQ(st().davet_edilenler, std::vector<std::string>{"42"});
}

}  // namespace
}  // namespace okey::test
