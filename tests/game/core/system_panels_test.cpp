/*
 * Drives a game controller through a scripted socket and checks the disconnect panel, the two
 * notices, reconnecting, quitting and the developer hooks. A test pushes a socket event, lets
 * game->frame() handle it, then advances the tweener by hand and reads alpha, position or text
 * from the screen nodes. Frames and tweens are separate steps: a frame may start a fade, but the
 * alpha stays put until tweener.update runs. Expected positions and times are exact, so a changed
 * duration or offset in the controller shows up here.
 */
#include <gtest/gtest.h>

#include "core/dispatch/outgoing.h"
#include "platform/json/json.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {
namespace {

class SystemPanels : public ControllerTest {
  protected:
    // Calls started() before the test body, so a test begins with a controller and its screen
    // state in place.
    SystemPanels() { started(); }
    // Tests reach the panel's parts by child index, 1 for the reconnect button and 2 for the
    // spinner, so reordering the children breaks them.
    Node& panel() { return *st().DisconPanel.get(); }
    float panelAlpha() { return panel().get<CanvasGroup>()->alpha(); }
    std::string sideNotice() { return st().ToastObj2->child(0)->get<Label>()->text(); }
    std::string topNotice() { return st().ToastObj->child(0)->get<Label>()->text(); }
};

TEST_F(SystemPanels, AbnormalClosureFadesThePanelInAndOpeningHidesItAtOnce) {
    goOnline();
    // 1006 is the WebSocket code for a connection lost without a close frame; 1000, used in the
    // next test, is a normal end and must not raise the panel.
    ws->pushClose(1006);
    game->frame();
    EXPECT_FALSE(game->connection().isOnline());
    EXPECT_TRUE(panel().active());
    EXPECT_FLOAT_EQ(panelAlpha(), 0);
    tweener.update(0.2, 0.2);
    EXPECT_FLOAT_EQ(panelAlpha(), 1);
    tweener.update(0.5, 0.5);
    EXPECT_LT(panel().child(2)->rotationZ(), 0) << "its spinner turns clockwise";

    ws->pushOpen();
    game->frame();
    EXPECT_FALSE(panel().active());
    EXPECT_TRUE(game->connection().isOnline());
}

TEST_F(SystemPanels, NormalClosureLeavesThePanelHidden) {
    goOnline();
    ws->pushClose(1000);
    game->frame();
    EXPECT_FALSE(game->connection().isOnline());
    EXPECT_FALSE(panel().active());
}

TEST_F(SystemPanels, TwoFailuresOpenThePanelOnceAndToastEachTime) {
    ws->pushError("Unable to connect to localhost:2096");
    game->frame();
    tweener.update(0.1, 0.1);
    const float halfway = panelAlpha();
    ws->pushError("Unable to connect to localhost:2096");
    game->frame();
    // Had the second failure restarted the fade, alpha would be back at 0; had it toggled the
    // panel, the next 0.1 s would not bring it to 1.
    EXPECT_FLOAT_EQ(panelAlpha(), halfway) << "the fade under way is not restarted";
    tweener.update(0.1, 0.1);
    EXPECT_FLOAT_EQ(panelAlpha(), 1);
    EXPECT_EQ(sideNotice(), "Sunucu bağlantısını kontrol ediniz");
    EXPECT_EQ(count(wire::hata("Unable to connect to localhost:2096")), 2);
}

TEST_F(SystemPanels, ShowDisconPanelTogglesWhenSettledAndIgnoresAFadeUnderWay) {
    game->ShowDisconPanel();
    tweener.update(0.1, 0.1);
    game->ShowDisconPanel();  // fading in: nothing
    tweener.update(0.1, 0.1);
    EXPECT_TRUE(panel().active());
    EXPECT_FLOAT_EQ(panelAlpha(), 1);
    // The panel has settled at full alpha after 0.2 s, so this third call fades it out and ends by
    // deactivating it.
    game->ShowDisconPanel();
    tweener.update(0.2, 0.2);
    EXPECT_FALSE(panel().active());
}

TEST_F(SystemPanels, SideNoticeSlidesInWidensToItsTextAndLeavesAfterFiveSeconds) {
    Node& box = *st().ToastObj2.get();
    game->ToastBox2("Giriş yapılıyor.");
    const float width = box.child(0)->get<Label>()->preferredWidth();
    EXPECT_FLOAT_EQ(box.size().x, width + 48);
    tweener.update(0.5, 0.5);
    EXPECT_FLOAT_EQ(box.localPosition().x, -677);
    tweener.update(3, 3);
    game->ToastBox2("Sunucu bağlantısını kontrol ediniz");  // 3.5 s in: stays 5 s from now
    EXPECT_FLOAT_EQ(box.localPosition().x, -1199) << "slides in again from the hidden place";
    tweener.update(0.5, 0.5);
    // This makes 4.9 s since the second call, so the notice still stands. Counted from the first
    // call it is 8.4 s, so a leave timer left over from then would have moved it away.
    tweener.update(4.4, 4.4);
    EXPECT_FLOAT_EQ(box.localPosition().x, -677);
    tweener.update(0.1 + 0.7, 0.8);
    EXPECT_FLOAT_EQ(box.localPosition().x, -1199);
}

TEST_F(SystemPanels, ServerToastShowsOnTheTopNotice) {
    goOnline();
    ws->pushMessage(R"({"toast":"Hoş geldin <b>"})");
    game->frame();
    EXPECT_EQ(topNotice(), "Hoş geldin <b>");
    tweener.update(0.5, 0.5);
    EXPECT_FLOAT_EQ(st().ToastObj->localPosition().y, 342);
    tweener.update(5.7, 5.7);
    EXPECT_FLOAT_EQ(st().ToastObj->localPosition().y, 433);
}

TEST_F(SystemPanels, ReconnectButtonStartsOverFromTheLoginScreen) {
    run(1.5);
    game->secondScene();
    // Set by hand so that the reset to false below is a visible change.
    st().trysigning = true;
    panel().setActive(true);
    panel().child(1)->get<Button>()->press();
    EXPECT_TRUE(st().LOGINSCREEN->active());
    EXPECT_FALSE(st().LOBBYSCREEN->active());
    EXPECT_FALSE(st().trysigning);
    EXPECT_EQ(ws->connectCalls(), 2);
}

TEST_F(SystemPanels, ReconnectDoesNothingWhileBanned) {
    run(1.5);
    game->secondScene();
    st().trysigning = true;
    st().BannedPanel->setActive(true);
    game->ResetGame();
    EXPECT_TRUE(st().LOBBYSCREEN->active());
    EXPECT_TRUE(st().trysigning);
    EXPECT_EQ(ws->connectCalls(), 1);
}

TEST_F(SystemPanels, ControlsOfAControllerThatIsGoneDoNothing) {
    run(1.5);
    game.reset();
    started();
    run(1.5);
    panel().setActive(true);
    panel().child(1)->get<Button>()->press();
    // One call belongs to the start and one to the press; a handler left from the released
    // controller would add another.
    EXPECT_EQ(ws->connectCalls(), 2) << "only the live controller reconnects";
}

TEST_F(SystemPanels, QuitStartsClosingTheLink) {
    game->quit();
    EXPECT_EQ(ws->closeCalls(), 1);
}

TEST_F(SystemPanels, DeveloperHooksSendTheirMessages) {
    const std::string apv = wire::apv(device.m_applicationVersion);
    game->TestVoid();
    game->TestVoid2();
    EXPECT_EQ(sent(), (std::vector<std::string>{apv, wire::test(), wire::developer()}));
    // Empties the record, so the last check sees just what secondScene and TestVoid2 send.
    ws->clearSent();
    game->secondScene();
    game->TestVoid2();
    EXPECT_EQ(sent(), std::vector<std::string>{wire::test()}) << "off the login screen";
}

}  // namespace
}  // namespace okey::test
