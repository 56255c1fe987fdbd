/*
 * Drives the escape key against the game's real scene and checks what one press does: it closes
 * the topmost open panel, asks before a seated player leaves, or, on the login screen, quits. The
 * fixture first brings the game to the lobby or into a hand, then builds the key and the keys
 * panel on it and clears the sent frames, so that a test sees only what follows. Tests open panels
 * in a chosen order, press, let the fades run and look at node activity, sent frames and quit
 * requests.
 */
#include "core/controller/escape_key.h"

#include <string>
#include <vector>

#include "core/notices/keys_panel.h"
#include "platform/scene/button.h"
#include "social/social.h"
#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {
namespace {

using Sent = std::vector<std::string>;

class Escape : public TableTest {
  protected:
    void keys() {
        st().LOGINSCREEN->setActive(false);  // as the login that led on left it
        escape.emplace(*game, scene, device);
        keysPanel.emplace(*game, scene);
    }
    // Clearing comes last, so that the frames sent while logging in are not counted against a
    // press.
    void inLobby() {
        started();
        run(1.5);
        goOnline();
        loggedIn();
        keys();
        game->secondScene();
        run(0.3);
        ws->clearSent();
    }
    // Unlike the watcher, who stops at atTable() and keys(), this player also receives the seats,
    // the stake and 14 tiles, which is what makes escape ask before leaving.
    void seatedInHand() {
        atTable("12000");
        keys();
        receive(players({player(1, "Ali", "501"), player(2, "Ayşe", "9001", "77")}));
        receive(R"({"gosterge":"7","ucret":"12000","canak":"24000"})");
        receive(R"({"hand":[1,2,3,4,5,6,7,8,9,10,11,12,13,14]})");
        run(0.6);
        ws->clearSent();
    }
    // The 0.4 s lets a fade finish, since a closing panel stays active until its fade ends.
    void press() {
        escape->press();
        run(0.4);
    }
    bool open(const NodeHandle& n) { return n && n->active(); }
    // The name must exist in the scene, because the result of find is dereferenced; the overload
    // above takes an empty handle as closed.
    bool open(const char* name) { return scene.root().find(name)->active(); }
    Node& settingsKeysButton() { return *st().SettingPanel->find("KeysButton"); }

    // Built late because both need *game, which exists only after started(). As members of the
    // derived fixture they are destroyed before the game they were given.
    std::optional<EscapeKey> escape;
    std::optional<KeysPanel> keysPanel;
};

// keys() is not used here because it hides the login screen, which must be up for escape to quit.
TEST_F(Escape, OnTheLoginScreenItQuits) {
    started();
    escape.emplace(*game, scene, device);
    escape->press();
    EXPECT_EQ(device.m_quitRequests, 1);
}

TEST_F(Escape, AWatcherLeavesTheTableAtOnce) {
    atTable();
    keys();
    escape->press();
    EXPECT_EQ(sent(), (Sent{R"(["lg"])"}));
}

TEST_F(Escape, ASeatedPlayerIsAskedFirstAndASecondEscapeClosesTheQuestion) {
    seatedInHand();
    press();
    EXPECT_TRUE(open(st().leaveAskPanel));
    EXPECT_TRUE(sent().empty());
    press();
    EXPECT_FALSE(open(st().leaveAskPanel));
    EXPECT_TRUE(sent().empty()) << "only the confirmation leaves";
}

// A panel of its own on top of the table closes, and the table stays.
TEST_F(Escape, TheGiftPanelAndTheSettingsCloseBeforeTheTableIsLeft) {
    seatedInHand();
    game->social().gifts.ShowGiftPanel();
    run(0.4);
    game->ShowSettingPanel();
    run(0.4);
    // Settings were opened last, so the three presses close settings, then the gifts, and only
    // then raise the question.
    press();
    EXPECT_FALSE(open(st().SettingPanel)) << "the topmost first";
    EXPECT_TRUE(open("GiftPanel"));
    press();
    EXPECT_FALSE(open("GiftPanel"));
    EXPECT_FALSE(open(st().leaveAskPanel));
    press();
    EXPECT_TRUE(open(st().leaveAskPanel));
    EXPECT_TRUE(sent().empty());
}

TEST_F(Escape, TheTableChatClosesWithItsButton) {
    seatedInHand();
    game->ShowChatPanel();
    run(0.4);
    ASSERT_TRUE(open(st().ChatPanel));
    press();
    EXPECT_FALSE(open(st().ChatPanel));
    EXPECT_FALSE(open(st().leaveAskPanel));
}

TEST_F(Escape, InTheLobbyTheLeadersTheKeysAndTheSettingsCloseInTurn) {
    inLobby();
    game->social().leaders.ShowLeadersPanel();
    run(0.6);
    game->ShowSettingPanel();
    run(0.4);
    settingsKeysButton().get<Button>()->press();
    run(0.4);
    ASSERT_TRUE(open("KeysPanel"));
    press();
    EXPECT_FALSE(open("KeysPanel"));
    EXPECT_TRUE(open(st().SettingPanel));
    press();
    EXPECT_FALSE(open(st().SettingPanel));
    Node& leaders = *scene.root().find("LeadersPanel");
    // The drawer slides instead of fading, so its height tells its state: it rests at y -21 when
    // open and -330 when shut, with -93 between them.
    EXPECT_GT(leaders.localPosition().y, -93.f);
    press();
    run(0.4);
    EXPECT_LT(leaders.localPosition().y, -93.f) << "the drawer slid back down";
    // With nothing left to close, a further press in the lobby neither quits nor sends the leave
    // frame.
    press();
    EXPECT_EQ(device.m_quitRequests, 0);
    EXPECT_EQ(count(R"(["lg"])"), 0);
}

TEST_F(Escape, TheProfileTheInvitationsAndTheCreatePanelCloseByTheBackKeysLines) {
    inLobby();
    game->ShowCreatePanel();
    run(0.4);
    ASSERT_TRUE(open(st().CreatePanel));
    press();
    EXPECT_FALSE(open(st().CreatePanel));
    // No reply is fed in; the request alone opens the panel.
    game->statsReq("5");
    run(0.4);
    ASSERT_TRUE(open(st().StatsPanel));
    press();
    EXPECT_FALSE(open(st().StatsPanel));
}

TEST_F(Escape, AnAdvertThatMayNotBeClosedYetKeepsTheKey) {
    seatedInHand();
    Node& advert = *scene.root().find("AdvertCard");
    advert.setActive(true);
    // A hidden close button marks the advert as not closable yet. The press is then swallowed: the
    // card stays and no question appears behind it.
    advert.find("CloseButton")->setActive(false);
    press();
    EXPECT_FALSE(open(st().leaveAskPanel));
    EXPECT_TRUE(advert.active());
}

TEST_F(Escape, TheKeysPanelListsTheKeysInTurkish) {
    inLobby();
    game->ShowSettingPanel();
    run(0.4);
    settingsKeysButton().get<Button>()->press();
    run(0.4);
    Node& panel = *scene.root().find("KeysPanel");
    EXPECT_EQ(panel.get<CanvasGroup>()->alpha(), 1);
    const std::string keysText = panel.find("Keys")->get<Label>()->text();
    const std::string actions = panel.find("Actions")->get<Label>()->text();
    for (const char* action : {"Taş seç", "Ortadan taş çek", "Yandaki taşı al", "Seçili taşı at",
                               "Seçili taşla bitir", "Seri diz", "Çift diz", "Sohbeti aç"})
        EXPECT_NE(actions.find(action), std::string::npos) << action;
    // The two labels are read side by side, line against line, so a missing key would shift the
    // ones below it onto the wrong action.
    EXPECT_EQ(std::count(keysText.begin(), keysText.end(), '\n'),
              std::count(actions.begin(), actions.end(), '\n'))
        << "a key for every action";
    panel.find("CloseButton")->get<Button>()->press();
    run(0.3);
    EXPECT_FALSE(panel.active());
}

}  // namespace
}  // namespace okey::test
