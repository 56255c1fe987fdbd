/*
 * Checks which of the login, lobby and table screens shows after each scene change, and what the
 * back key does on each of them. Scene changes are called directly on the game, and the back key
 * is the flag passed to frame(). Its effect is read from the quit requests, the frames sent and
 * the text of the question panel.
 */
#include <gtest/gtest.h>

#include "core/dispatch/outgoing.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {
namespace {

class Screens : public ControllerTest {
  protected:
    // Gets past the 1.5 s after which InitVirel has set up the table, so the scene changes start
    // from a finished start-up.
    Screens() {
        started();
        run(1.5);
    }
    float alphaOf(const NodeHandle& n) { return n->get<CanvasGroup>()->alpha(); }
};

TEST_F(Screens, LobbyFadesInOverTheLoginScreen) {
    st().LOBBYSCREEN->get<CanvasGroup>()->setAlpha(0);
    game->secondScene();
    EXPECT_FALSE(st().LOGINSCREEN->active());
    EXPECT_TRUE(st().LOBBYSCREEN->active());
    tweener.update(0.1, 0.1);
    EXPECT_GT(alphaOf(st().LOBBYSCREEN), 0);
    EXPECT_LT(alphaOf(st().LOBBYSCREEN), 1);
    tweener.update(0.1, 0.1);
    EXPECT_FLOAT_EQ(alphaOf(st().LOBBYSCREEN), 1);
}

TEST_F(Screens, TableShowsAtFullOpacityAndForgetsTheLastViewedAndInvited) {
    game->secondScene();
    st().lastPlayerid = "42";
    st().davet_edilenler = {"7"};
    game->thirdScene();
    EXPECT_TRUE(st().VIREL->active());
    EXPECT_FLOAT_EQ(alphaOf(st().VIREL), 1);
    EXPECT_FALSE(st().LOBBYSCREEN->active());
    EXPECT_EQ(st().lastPlayerid, "");
    EXPECT_TRUE(st().davet_edilenler.empty());
}

TEST_F(Screens, LoginScreenClosesTheTableAndTheSettings) {
    game->thirdScene();
    st().SettingPanel->setActive(true);
    game->firstScene();
    EXPECT_TRUE(st().LOGINSCREEN->active());
    EXPECT_FALSE(st().LOBBYSCREEN->active());
    EXPECT_FALSE(st().VIREL->active());
    EXPECT_FALSE(st().SettingPanel->active());
}

class BackKey : public ControllerTest {
  protected:
    void startOn(PlatformKind kind) {
        device.m_platformKind = kind;
        started();
        run(1.5);
    }
    std::string question() { return st().leaveAskPanel->child(2)->get<Label>()->text(); }
};

// The reset destroys the first controller so that startOn() can build a second one for the other
// platform. The device stays the same, and its quit count is still 0 at that point.
TEST_F(BackKey, OnTheLoginScreenQuitsOnAndroidOnly) {
    startOn(PlatformKind::Desktop);
    game->frame(true);
    EXPECT_EQ(device.m_quitRequests, 0);
    game.reset();
    startOn(PlatformKind::Android);
    game->frame(false);
    EXPECT_EQ(device.m_quitRequests, 0);
    game->frame(true);
    EXPECT_EQ(device.m_quitRequests, 1);
}

// Either condition is enough: seat 0 while a hand is played, then seat 2 with none. Each key press
// sends one leave frame, which makes the two expected.
TEST_F(BackKey, SpectatorOrIdlePlayerLeavesTheTableAtOnce) {
    startOn(PlatformKind::Android);
    game->secondScene();
    game->thirdScene();
    ws->clearSent();
    st().seat = 0;
    st().playing = true;
    game->frame(true);
    st().seat = 2;
    st().playing = false;
    game->frame(true);
    EXPECT_EQ(sent(), std::vector<std::string>(2, wire::leaveTable()));
    EXPECT_EQ(device.m_quitRequests, 0);
}

// A stake that is a number gets a dot between thousands, 12345 becoming 12.345; text that is not a
// number is put into the question unchanged.
TEST_F(BackKey, SeatedPlayerInAHandIsAskedFirstWithTheStake) {
    startOn(PlatformKind::Android);
    game->secondScene();
    game->thirdScene();
    ws->clearSent();
    st().seat = 1;
    st().playing = true;
    st().roomscriptscore = "12345";
    game->frame(true);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(question(), "12.345 puan masada bırakılacak.\nMasadan ayrılmak istiyor musunuz ?");
    st().roomscriptscore = "çok";
    game->frame(true);
    EXPECT_EQ(question(), "çok puan masada bırakılacak.\nMasadan ayrılmak istiyor musunuz ?");
}

TEST_F(BackKey, InTheLobbyDoesNothingWithoutAPanel) {
    startOn(PlatformKind::Android);
    game->secondScene();
    ws->clearSent();
    game->frame(true);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(device.m_quitRequests, 0);
}

}  // namespace
}  // namespace okey::test
