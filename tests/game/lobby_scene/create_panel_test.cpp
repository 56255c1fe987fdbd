#include <gtest/gtest.h>

#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "tests/game/lobby_scene/lobby_fixture.h"

namespace okey::test {
namespace {

class CreatePanel : public LobbyTest {
  protected:
    void openIn(std::string_view room, std::int64_t chips) {
        enterLobby(chips);
        storeRoom(room);
        st().CreateGameButton->get<Button>()->press();
        run(0.4);
        ws->clearSent();
    }
    Node& panel() { return *st().CreatePanel.get(); }
    std::string stakeLabel() { return labelOf(*st().CreateFormatTx.get()); }
};

TEST_F(CreatePanel, TheRequestCarriesTheStakeAndTheThreeOptions) {
    openIn("3", 100000);
    ASSERT_TRUE(panel().active());
    EXPECT_FLOAT_EQ(slider().minValue(), 10000);
    EXPECT_FLOAT_EQ(slider().maxValue(), 50000);
    slider().setValue(23500);
    EXPECT_EQ(stakeLabel(), "23.000") << "the stake is a whole number of steps";
    option(1).setIsOn(true);  // with indicator
    option(3).setIsOn(true);  // two players

    Button& create = *createButton().get<Button>();
    create.press();
    EXPECT_EQ(sent(), std::vector<std::string>{
                          R"({"cr":[{ "ucret":23000, "gostergeli":1, "seri":0, "dual":1 }]})"});
    EXPECT_TRUE(st().gostergeli);
    EXPECT_FALSE(st().seri);
    EXPECT_TRUE(st().dual);

    // The panel closes, and its button rests for three seconds.
    create.press();
    EXPECT_EQ(sent().size(), 1u);
    run(0.3);
    EXPECT_FALSE(panel().active());
    run(2.8);
    EXPECT_TRUE(create.interactable());
}

TEST_F(CreatePanel, AStakeAboveHalfTheChipsIsWarnedOfAndAskedForAnyway) {
    openIn("1", 20);
    slider().setValue(100);
    createButton().get<Button>()->press();
    EXPECT_EQ(topNotice(), "Yetersiz puan");
    EXPECT_EQ(sent(), std::vector<std::string>{
                          R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})"});
}

TEST_F(CreatePanel, OpeningAppliesTheRoomsUsualStake) {
    enterLobby(100000000);
    storeRoom("6");
    slider().setMaxValue(1500000);
    slider().setValue(1500000);
    game->ShowCreatePanel();
    EXPECT_FLOAT_EQ(slider().value(), 2000000);
    EXPECT_EQ(stakeLabel(), "2.000.000");
    EXPECT_FLOAT_EQ(st().step, 500000);
    // The close button folds it away again.
    st().CreatePanel->child(1)->get<Button>()->press();
    run(0.3);
    EXPECT_FALSE(panel().active());
}

class TableAnswers : public CreatePanel {
  protected:
    Node& seat(int i) { return *st().playersObjArr[i].get(); }
    std::string statusLine(int i) { return labelOf(*st().StatusObj->child(i)); }
};

TEST_F(TableAnswers, OwnTableSeatsThePlayerAtSeatOne) {
    openIn("3", 1234567);
    slider().setValue(20000);
    option(2).setIsOn(true);  // fast game
    option(3).setIsOn(true);  // two players
    createButton().get<Button>()->press();
    receive(R"({"com":"cr"})");
    EXPECT_EQ(st().seat, 1);
    EXPECT_EQ(st().roomscriptscore, "20000");
    EXPECT_EQ(labelOf(*st().CanakObj->child(1)), "20.000");
    EXPECT_EQ(labelOf(*st().CanakObj->child(2)), "0");
    EXPECT_EQ(statusLine(1), "Rakip(ler) Bekleniyor...");
    EXPECT_EQ(statusLine(2), "Seri, Göstergesiz ");
    EXPECT_TRUE(st().Sgiconc->child(0)->active());
    EXPECT_FALSE(st().Sgiconc->child(1)->active());
    EXPECT_TRUE(seat(0).child(1)->active());
    EXPECT_FALSE(seat(0).child(0)->active());
    EXPECT_EQ(labelOf(*seat(0).child(1)->child(1)), "Ayşe");
    EXPECT_EQ(labelOf(*seat(0).child(1)->child(2)), "1.234M");
    EXPECT_EQ(seat(0).get<StatusScript>()->playerid, "77");
    EXPECT_FALSE(seat(1).active()) << "a two-player table has no side seats";
    EXPECT_FALSE(seat(3).active());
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
    EXPECT_TRUE(st().VIREL->active());
    EXPECT_EQ(statusLine(1), "Bu Masada İzleyicisiniz....");
    EXPECT_EQ(statusLine(2), "Seri, Göstergeli ");
    EXPECT_TRUE(seat(1).active());
    EXPECT_TRUE(seat(3).active());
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
    seat(2).child(0)->setActive(false);
    occupied.setActive(true);
    Node& badge = *occupied.find("Image_phone (i)");
    badge.setActive(true);
    ws->clearSent();
    tap(badge, 10);
    EXPECT_EQ(labelOf(*st().ToastObj2->child(0)), "Virel okey mobil uygulaması");
    EXPECT_TRUE(sent().empty()) << "an occupied seat is not asked for";
}

}  // namespace
}  // namespace okey::test
