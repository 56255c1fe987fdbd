/*
 * Checks the notice at the top of the screen, the panels that fade in and out, the settings panel
 * with its buttons and sound toggles, and the ban panel. The fixture starts the game in its
 * constructor and waits until the controls are wired. Many tests then step the tweener by hand, so
 * that a position or alpha can be read just before or after a delay ends. Where something must be
 * set before the start, the test uses another fixture or resets the game and starts it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/toggle.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {
namespace {

class Notices : public ControllerTest {
  protected:
    Notices() {
        started();
        run(1.5);  // the settings controls are wired with the table's
    }
    Node& settingPanel() { return *st().SettingPanel.get(); }
    float settingAlpha() { return settingPanel().get<CanvasGroup>()->alpha(); }
    Toggle& sesToggle() { return *st().SesToggle->get<Toggle>(); }
    // The count runs from the start of the test and is not reset between steps, so an unchanged
    // value after a later action means that action made no click.
    int clicks() const {
        int n = 0;
        for (const std::string& clip : audio.plays()) n += clip == "Audio/snapp";
        return n;
    }
};

TEST_F(Notices, ATopNoticeThreeSecondsAfterAnotherStaysFiveSecondsFromTheSecond) {
    Node& box = *st().ToastObj.get();
    game->ToastBox("Birinci");
    tweener.update(3, 3);
    game->ToastBox("İkinci");
    EXPECT_EQ(box.child(0)->get<Label>()->text(), "İkinci");
    EXPECT_FLOAT_EQ(box.localPosition().y, 433) << "slides in again from its resting place";
    tweener.update(0.5, 0.5);
    EXPECT_FLOAT_EQ(box.localPosition().y, 342);
    // This reaches 0.5 + 4.49 = 4.99 s after the second notice, just short of its own hide. The
    // first notice's hide would have come 2 s after the second appeared, well inside this step.
    tweener.update(4.49, 4.49);
    EXPECT_FLOAT_EQ(box.localPosition().y, 342) << "the first notice's hide was dropped";
    // The last 0.01 s completes the five seconds, and 0.7 s gives the box time to slide back out
    // to 433.
    tweener.update(0.01 + 0.7, 0.71);
    EXPECT_FLOAT_EQ(box.localPosition().y, 433);
}

TEST_F(Notices, NoticesShowTheirText) {
    struct ToastCase {
        const char* frame;
        const char* text;
    };
    // Toast text reaches the label unchanged, with tags, quotes and line break kept, and a bare
    // number is shown as its digits.
    const ToastCase cases[] = {
        {R"({"com":"ip"})", "Başka bir cihazdan hesabınıza giriş yapıldı."},
        {R"({"toast":"Masa <b>kapandı</b> \"şimdi\"\n"})", "Masa <b>kapandı</b> \"şimdi\"\n"},
        {R"({"toast":1500})", "1500"},
    };
    goOnline();
    for (const ToastCase& c : cases) {
        ws->pushMessage(c.frame);
        game->frame();
        EXPECT_EQ(st().ToastObj->child(0)->get<Label>()->text(), c.text) << c.frame;
    }
    // A frame that failed would have caused a report to be sent.
    EXPECT_TRUE(sent().empty()) << "no frame failed";
}

TEST_F(Notices, APanelRisesAndFadesInThenFadesOutAndHides) {
    NodeHandle panel = st().CreatePanel;
    ASSERT_TRUE(panel);
    // togglePanel decides by whether the panel is active, so it is hidden first to make the call
    // an opening.
    panel->setActive(false);
    game->togglePanel(panel);
    EXPECT_TRUE(panel->active());
    EXPECT_EQ(clicks(), 1);
    EXPECT_FLOAT_EQ(panel->localPosition().y, 560);
    EXPECT_FLOAT_EQ(panel->get<CanvasGroup>()->alpha(), 0);
    tweener.update(0.15, 0.15);
    // At half of the 0.3 s, out-quart gives 1 - 0.5^4 = 0.9375.
    EXPECT_GT(panel->get<CanvasGroup>()->alpha(), 0.9f) << "out-quart is nearly there halfway";
    tweener.update(0.15, 0.15);
    EXPECT_FLOAT_EQ(panel->localPosition().y, 0);
    EXPECT_FLOAT_EQ(panel->get<CanvasGroup>()->alpha(), 1);

    game->togglePanel(panel);
    tweener.update(0.1, 0.1);
    game->togglePanel(panel);  // still showing: another close, not an open
    tweener.update(0.1, 0.1);
    // Had the second call reopened the panel, it would be active here.
    EXPECT_FALSE(panel->active());
    EXPECT_EQ(clicks(), 1) << "closing makes no click";
}

TEST_F(Notices, NoClickWhileAnotherSoundPlays) {
    audio.setPlaying(true);
    game->openPanel(st().CreatePanel);
    game->secondScene();
    game->ShowSettingPanel();
    EXPECT_EQ(clicks(), 0);
}

TEST_F(Notices, TheSettingsPanelCannotOpenOnTheLoginScreen) {
    // The login screen blocks only the panel: the button's pulse and the click still happen.
    game->ShowSettingPanel();
    tweener.update(0.05, 0.05);
    EXPECT_LT(st().ButtonSetting->localScale().x, 1) << "the button still pulses";
    tweener.update(0.3, 0.3);
    EXPECT_FALSE(settingPanel().active());
    EXPECT_EQ(clicks(), 1);
}

TEST_F(Notices, TheSettingsPanelTogglesInTheLobbyAndIgnoresAFadeUnderWay) {
    game->secondScene();
    st().ButtonSetting->get<Button>()->press();
    EXPECT_TRUE(settingPanel().active());
    tweener.update(0.1, 0.1);
    // A call during the 0.2 s fade is dropped, so the fade goes on to alpha 1. This differs from
    // togglePanel, where a call during the closing fade closes again.
    game->ShowSettingPanel();  // halfway in: nothing
    tweener.update(0.1, 0.1);
    EXPECT_FLOAT_EQ(settingAlpha(), 1);
    settingPanel().child(0)->get<Button>()->press();
    tweener.update(0.2, 0.2);
    EXPECT_FALSE(settingPanel().active());

    // Closing still works from the login screen.
    game->ShowSettingPanel();
    tweener.update(0.2, 0.2);
    game->firstScene();
    // The panel is raised by hand because it cannot be opened on the login screen; only closing is
    // tried here.
    settingPanel().setActive(true);
    game->ShowSettingPanel();
    tweener.update(0.2, 0.2);
    EXPECT_FALSE(settingPanel().active());
}

TEST_F(Notices, TheSoundTogglesMirrorEachOtherAndSetTheVolume) {
    ASSERT_TRUE(st().dizObj);
    Toggle* tableToggle = st().dizObj->child(3)->getInChildren<Toggle>();

    // On means muted, with volume 0, and off gives volume 1. Setting one toggle also changes the
    // other, and that second change must not count as a press of its own.
    tableToggle->setIsOn(true);
    EXPECT_TRUE(sesToggle().isOn());
    EXPECT_FLOAT_EQ(audio.volume(), 0);
    EXPECT_EQ(clicks(), 1) << "one click, though both toggles changed";

    sesToggle().setIsOn(false);
    EXPECT_FALSE(tableToggle->isOn());
    EXPECT_FLOAT_EQ(audio.volume(), 1);
}

struct StoreCase {
    PlatformKind kind;
    bool opens;
};

// Not built on Notices, whose constructor already starts the game; here the platform kind has to
// be set before started().
class StoreButton : public ControllerTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreButton, OpensTheStoreWhereThereIsOne) {
    device.m_platformKind = GetParam().kind;
    started();
    run(1.5);
    // The address is set for every kind, so the platform alone decides whether a link opens.
    settings.set("store_page_url", "https://store.example/okey");
    st().SettingPanel->setActive(true);
    st().ButtonSet[2]->get<Button>()->press();
    EXPECT_EQ(device.m_openedLinks.size(), GetParam().opens ? 1u : 0u);
    if (GetParam().opens) {
        EXPECT_EQ(device.m_openedLinks[0], "https://store.example/okey");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreButton,
                         ::testing::Values(StoreCase{PlatformKind::Android, true},
                                           StoreCase{PlatformKind::WebGL, true},
                                           StoreCase{PlatformKind::IPhone, false},
                                           StoreCase{PlatformKind::Desktop, false}));

TEST_F(Notices, SocialPageQuitAndInvitationButtons) {
    game->secondScene();
    game->ShowSettingPanel();
    tweener.update(0.2, 0.2);
    st().ButtonSet[3]->setActive(true);  // shown on the browser build only
    st().ButtonSet[3]->get<Button>()->press();
    ASSERT_EQ(device.m_openedLinks.size(), 1u);
    EXPECT_TRUE(device.m_openedLinks[0].starts_with("https://")) << "a default link";
    tweener.update(0.2, 0.2);
    EXPECT_FALSE(settingPanel().active()) << "the panel closes behind the link";

    // The link closed the panel, so it is raised again by hand for the next buttons.
    settingPanel().setActive(true);
    st().ButtonSet[1]->get<Button>()->press();
    EXPECT_EQ(device.m_quitRequests, 1);

    st().ButtonSet[4]->setActive(true);
    st().ButtonSet[4]->get<Button>()->press();
    // No login SDK is set in this test, so the invitation button can only show a notice.
    EXPECT_EQ(st().ToastObj->child(0)->get<Label>()->text(), "Hesap bağlantınız mevcut değil");
}

TEST_F(Notices, InvitationGoesThroughALoggedInSdk) {
    FakeSocialLoginSdk sdk;
    sdk.loggedIn = true;
    social = &sdk;
    // The fixture's constructor started a game without the SDK, so that one is dropped and a new
    // one started with `social` set.
    game.reset();
    started();
    run(1.5);
    settingPanel().setActive(true);
    st().ButtonSet[4]->setActive(true);
    st().ButtonSet[4]->get<Button>()->press();
    EXPECT_EQ(sdk.appRequests, std::vector<std::string>{"Liderler Virel Okeyde yarışıyor!"});
}

TEST_F(Notices, TheBanPanelSilencesAndShowsTheReasonAsText) {
    game->showBannedPanel("Küfür <b>");
    EXPECT_TRUE(st().BannedPanel->active());
    EXPECT_FLOAT_EQ(audio.volume(), 0);
    const Label& reason = *st().BannedPanel->child(1)->get<Label>();
    EXPECT_EQ(reason.text(), "Küfür <b>");
    // With rich text off, a tag in the reason is shown as typed and does not format the text.
    EXPECT_FALSE(reason.richText());
}

}  // namespace
}  // namespace okey::test
