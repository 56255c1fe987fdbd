/*
 * Tests the way from the login screen to the lobby by handing the game server frames, then
 * checking the frames it sends and the state of its scene. A test first sets up the device,
 * settings or social SDK; startOnline then starts the game and connects it. receive passes in one
 * frame and lets the game handle it, and run lets game time pass for the steps that wait.
 * SocialLogin and NameChange build on the helpers of Login. A frame the game cannot use shows up
 * as a sent "hata" report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dispatch/outgoing.h"
#include "core/status_script.h"
#include "platform/scene/input_field.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {
namespace {

// The name carries a Turkish letter and a markup tag to show that it is displayed as typed. The
// numbers are strings here.
const std::string kReply = R"({"name":"Ayşe <b>","uid":"12","pid":"77","score":"1234567"})";

class Login : public ControllerTest {
  protected:
    void startOnline() {
        started();
        goOnline();
    }
    // The message is handled in the game frame that follows, so checks after this call see its
    // effect.
    void receive(const std::string& frame) {
        ws->pushMessage(frame);
        game->frame();
    }
    Button& guestButton() { return *st().GuestLoginButton->get<Button>(); }
    std::string topNotice() { return st().ToastObj->child(0)->get<Label>()->text(); }
    std::string sideNotice() { return st().ToastObj2->child(0)->get<Label>()->text(); }
    // A control inside a closed panel takes no press.
    static void showWithParents(Node& n) {
        // Starts at the node itself and goes up to the root, because one inactive ancestor is
        // enough to block a press.
        for (Node* at = &n; at; at = at->parent()) at->setActive(true);
    }
    std::string deviceLogin(const std::string& id) {
        // The same text as the Desktop case of DeviceText below, so this helper fits only tests
        // that run as a desktop build.
        return wire::deviceLogin(id, "Test PC Test OS 1.0 (OS)");
    }
};

TEST_F(Login, GuestLoginFromTheServersOfferToTheLobby) {
    startOnline();
    EXPECT_FALSE(st().GuestLoginButton->active());
    receive(R"({"com":"gla"})");
    ASSERT_TRUE(st().GuestLoginButton->active());

    guestButton().press();
    EXPECT_EQ(sent(), std::vector<std::string>{deviceLogin("test-device")})
        << "a desktop build sends no version";
    EXPECT_EQ(settings.get("s_deviceid"), "test-device");
    EXPECT_FALSE(st().GuestLoginButton->active()) << "hidden while the spinner turns";
    EXPECT_TRUE(st().LoginLoading->active());
    // The login frame is already checked; clearing leaves only what the reply causes.
    ws->clearSent();

    receive(kReply);
    Node& profile = *st().ProfileObject.get();
    const Label& name = *profile.child(1)->get<Label>();
    EXPECT_EQ(name.text(), "Ayşe <b>");
    EXPECT_FALSE(name.richText()) << "a name shows as typed";
    // The label groups the digits with dots, while the record below keeps the score exactly as the
    // server sent it.
    EXPECT_EQ(st().ChipButton->getInChildren<Label>()->text(), "1.234.567");
    const StatusScript& record = *profile.get<StatusScript>();
    EXPECT_EQ(record.nomre, "Ayşe <b>");
    EXPECT_EQ(record.playerid, "77");
    EXPECT_EQ(record.chip, "1234567");
    EXPECT_EQ(record.uniq, "12");
    EXPECT_TRUE(st().LOBBYSCREEN->active()) << "laid under the login screen";
    EXPECT_FLOAT_EQ(st().LOBBYSCREEN->get<CanvasGroup>()->alpha(), 0);
    EXPECT_TRUE(st().LOGINSCREEN->active());

    // 1.9 s and then 0.2 s more bracket the two seconds for which the login screen stays up. The
    // room is entered only when that screen goes, not when the reply arrives.
    run(1.9);
    EXPECT_TRUE(st().LOGINSCREEN->active());
    EXPECT_EQ(count(wire::room(1)), 0);
    run(0.2);
    EXPECT_FALSE(st().LOGINSCREEN->active());
    EXPECT_EQ(count(wire::room(1)), 1) << "no room kept: room 1";
    EXPECT_EQ(st().currentRoomid, 1);
    EXPECT_TRUE(http.requestedUrls().empty()) << "a device account has no picture to fetch";
}

TEST_F(Login, ATapOnTheOfferedGuestButtonReachesIt) {
    startOnline();
    receive(R"({"com":"gla"})");
    const Vec3 at = st().GuestLoginButton->position();
    // Goes through the scene's event system by position, unlike press() on the button itself, so
    // something lying over the button would take the tap and fail the test.
    scene.events().pointerDown({at.x, at.y}, 0);
    scene.events().pointerUp({at.x, at.y});
    EXPECT_EQ(sent(), std::vector<std::string>{deviceLogin("test-device")});
}

// The lobby lies unseen under the login screen for two seconds after the reply: a tap there
// must not open a table creation nobody sees.
TEST_F(Login, TheUnseenLobbyTakesNoTapsUntilItShows) {
    startOnline();
    receive(R"({"name":"Ali","uid":"12","pid":"77","score":"9000000"})");
    run(0.5);
    // The same spot is tapped before and after. The second tap must open the panel, which shows
    // that the first one was held back and did not simply miss.
    const Vec3 at = st().CreateGameButton->position();
    const auto tap = [&] {
        scene.events().pointerDown({at.x, at.y}, 0);
        scene.events().pointerUp({at.x, at.y});
        run(0.5);
    };
    tap();
    EXPECT_FALSE(st().CreatePanel->active()) << "tapped while unseen";
    // 0.5 s before the tap, 0.5 s inside it and 1.5 s here make 2.5 s, past the two-second wait.
    run(1.5);
    ASSERT_FALSE(st().LOGINSCREEN->active());
    tap();
    EXPECT_TRUE(st().CreatePanel->active()) << "tapped once shown";
}

TEST_F(Login, TheKeptRoomIsEnteredAfterTheReply) {
    // The key starts with the player id from the reply ("pid" 77), so the kept room can be looked
    // up only once the reply is here.
    settings.set("77_roomid", "3");
    startOnline();
    receive(R"({"name":"Ali","uid":"12","pid":"77","score":"9000000"})");
    run(2.1);
    EXPECT_EQ(count(wire::room(3)), 1);
    EXPECT_EQ(st().currentRoomid, 3);
}

TEST_F(Login, AReplyWithABrokenScoreChangesNothingAndIsReported) {
    startOnline();
    receive(R"({"name":"Ali","uid":"12","pid":"77","score":"çok"})");
    // The name in the reply is valid, yet it is not shown: the score has to be read before
    // anything is changed, or a bad reply would leave a half-filled profile.
    EXPECT_EQ(st().ProfileObject->child(1)->get<Label>()->text(), "");
    EXPECT_FALSE(st().LOBBYSCREEN->active());
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")"));
}

TEST_F(Login, TheFirstLoginKeepsTheDeviceIdAndLaterOnesSendIt) {
    startOnline();
    game->DeviceLogin();
    // The device now reports another id. The second login must still send the one stored by the
    // first, or the player would arrive as someone new.
    device.m_uniqueDeviceIdentifier = "another-id";
    game->DeviceLogin();
    EXPECT_EQ(sent(),
              (std::vector<std::string>{deviceLogin("test-device"), deviceLogin("test-device")}));
}

TEST_F(Login, OfflineNothingIsSent) {
    started();
    game->DeviceLogin();
    game->FacebookLogin("token");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(sideNotice(), "Bağlantı kuruluyor.");
    // The id is stored only when a login really goes out, so an attempt without a connection
    // leaves the settings as they were.
    EXPECT_FALSE(settings.has("s_deviceid"));
}

TEST_F(Login, ALoginAfterTheLobbyOpenedSendsOnlyTheVersionWhereItApplies) {
    device.m_platformKind = PlatformKind::Editor;
    startOnline();
    // Once the second scene is open, DeviceLogin sends no login frame. What remains is the version
    // frame, which the Editor build sends and the desktop build does not.
    game->secondScene();
    game->DeviceLogin();
    EXPECT_EQ(sent(), std::vector<std::string>{wire::apv("0.0.0")});

    ws->clearSent();
    device.m_platformKind = PlatformKind::Desktop;
    // The second half needs a game started under the new platform kind. The list of sent frames
    // was cleared above because it belongs to the fixture and outlives the game.
    game.reset();
    startOnline();
    game->secondScene();
    game->DeviceLogin();
    EXPECT_TRUE(sent().empty()) << "no version from a desktop build";
}

TEST_F(Login, TheSpinnerTurnsTwiceThenOffersAButtonAgain) {
    startOnline();
    game->DeviceLogin();
    run(4);
    EXPECT_TRUE(st().LoginLoading->active());
    EXPECT_FALSE(st().GuestLoginButton->active());
    // 4 s plus 4.1 s is just past two turns of 4 s each, the moment at which the spinner gives up.
    run(4.1);
    EXPECT_TRUE(st().GuestLoginButton->active()) << "no reply in 8 s: the player may retry";
    EXPECT_FALSE(st().FBLoginButton->active());
    // Clockwise turns count downwards, so a full turn ends at -360.
    EXPECT_LT(st().LoginLoading->rotationZ(), -360) << "past one clockwise turn";
}

TEST_F(Login, AfterXipaTheSpinnerOffersTheSocialLoginInstead) {
    FakeSocialLoginSdk sdk;
    // The SDK has to be in place before startOnline, which starts the game that uses it.
    social = &sdk;
    startOnline();
    receive(R"({"com":"xipa"})");
    EXPECT_TRUE(st().multiReg);
    EXPECT_EQ(topNotice(), "Zaten kayıtlı bir hesabınız var.");
    // The device login itself is unchanged; the "xipa" frame decides which button comes back when
    // the spinner ends.
    game->DeviceLogin();
    run(8.1);
    EXPECT_FALSE(st().GuestLoginButton->active());
    EXPECT_TRUE(st().FBLoginButton->active());
}

struct DeviceTextCase {
    PlatformKind kind;
    const char* text;
};

class DeviceText : public ControllerTest, public ::testing::WithParamInterface<DeviceTextCase> {};

TEST_P(DeviceText, NamesTheKindOfBuild) {
    device.m_platformKind = GetParam().kind;
    // The text depends on the device alone, so the game is made but not connected.
    make();
    EXPECT_EQ(game->deviceInfo(), GetParam().text);
}

// The phone builds add nothing. The Editor suffix follows without a space, unlike the other two,
// and the text must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeviceText,
    ::testing::Values(DeviceTextCase{PlatformKind::Android, "Test PC Test OS 1.0"},
                      DeviceTextCase{PlatformKind::IPhone, "Test PC Test OS 1.0"},
                      DeviceTextCase{PlatformKind::WebGL, "Test PC Test OS 1.0 (WebGL)"},
                      DeviceTextCase{PlatformKind::Desktop, "Test PC Test OS 1.0 (OS)"},
                      DeviceTextCase{PlatformKind::Editor, "Test PC Test OS 1.0(UD)"}));

// The same frame that shows the button in a desktop build must leave it hidden here.
TEST_F(Login, GuestOfferIsIgnoredOnTheBrowserBuild) {
    device.m_platformKind = PlatformKind::WebGL;
    startOnline();
    receive(R"({"com":"gla"})");
    EXPECT_FALSE(st().GuestLoginButton->active());
}

TEST_F(Login, RegdevLogsTheDeviceIn) {
    startOnline();
    // The server's frame alone starts the login; no button is pressed.
    receive(R"({"com":"regdev"})");
    EXPECT_EQ(sent(), std::vector<std::string>{deviceLogin("test-device")});
}

TEST_F(Login, OnlineCounterGroupsThousands) {
    startOnline();
    receive(R"({"io":12345})");
    EXPECT_EQ(st().onlineTx->get<Label>()->text(), "12.345 Kişi Online!");
    receive(R"({"io":"x"})");
    // A value that is not a number leaves the last good count on the label.
    EXPECT_EQ(st().onlineTx->get<Label>()->text(), "12.345 Kişi Online!");
    EXPECT_TRUE(sent().back().starts_with(R"({"hata":")")) << "a bad count is reported";
}

struct NameCase {
    const char* name;
    bool sent;
};

class NameChange : public Login, public ::testing::WithParamInterface<NameCase> {};

// The length is counted in letters: "çğ" is four bytes but two letters and is refused, while "ışü"
// with three letters is sent. A count of bytes would let the first one through.
TEST_P(NameChange, NamesOfFewerThanThreeLettersAreRefused) {
    startOnline();
    // The box sits in a closed panel, where the press below would do nothing.
    showWithParents(*st().NameCContent.get());
    st().NameCContent->child(0)->get<InputField>()->setText(GetParam().name);
    st().NameCContent->child(1)->get<Button>()->press();
    if (GetParam().sent) {
        EXPECT_EQ(sent(), std::vector<std::string>{wire::nameChange(GetParam().name)});
    } else {
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(topNotice(), "Girdiğiniz isim en az 3 karakter olmalıdır.");
    }
}

// Turkish letters take two bytes each; the rule counts letters.
INSTANTIATE_TEST_SUITE_P(Lengths, NameChange,
                         ::testing::Values(NameCase{"Al", false}, NameCase{"çğ", false},
                                           NameCase{"", false}, NameCase{"Ali", true},
                                           NameCase{"ışü", true}));

TEST_F(Login, TheNameChangeButtonOpensTheBoxAndTheSavedNameFillsTheProfile) {
    startOnline();
    receive(kReply);
    showWithParents(*st().NameChangeButton.get());
    // Closed again by hand, so that finding it open afterwards can only be the work of the press.
    st().NameCContent->setActive(false);
    st().NameChangeButton->get<Button>()->press();
    EXPECT_TRUE(st().NameCContent->active());
    // The new name reaches the profile through this confirmation. The label and the record must
    // both change, since each holds its own copy, and the box closes.
    receive(R"({"com":"ncs","comn":"Yeni <i>"})");
    EXPECT_EQ(topNotice(), "Yeni isim kaydedildi.");
    EXPECT_EQ(st().ProfileObject->child(1)->get<Label>()->text(), "Yeni <i>");
    EXPECT_EQ(st().ProfileObject->get<StatusScript>()->nomre, "Yeni <i>");
    EXPECT_FALSE(st().NameCContent->active());
}

// The social login, against the fake SDK.
class SocialLogin : public Login {
  protected:
    // Set in the constructor, so the fake is in place before a test starts its game.
    SocialLogin() { social = &sdk; }
    // plat is 0 for the desktop build; the Android test passes 1.
    std::string socialLogin(const std::string& token, int plat = 0) {
        return wire::socialLogin(token, "test-device", game->deviceInfo(), plat);
    }
    FakeSocialLoginSdk sdk;
};

TEST_F(SocialLogin, TheButtonOpensTheSdkLoginAndSendsItsToken) {
    startOnline();
    sdk.tokenOnLogin = "fresh";
    st().FBLoginButton->setActive(true);
    st().FBLoginButton->get<Button>()->press();
    EXPECT_EQ(sdk.loginPermissions, (std::vector<std::string>{"public_profile", "email"}));
    EXPECT_EQ(sent(), std::vector<std::string>{socialLogin("fresh")});
    EXPECT_FALSE(credentials.get("s_token")) << "only Android keeps the token";
    // With no reply the spinner runs out, and the button that returns belongs to the kind of login
    // that was tried, here the social one.
    run(8.1);
    EXPECT_TRUE(st().FBLoginButton->active());
    EXPECT_FALSE(st().GuestLoginButton->active());
}

// tokenOnLogin stays unset, so the fake's login ends without a token. The call count shows that
// the dialog was opened and the login stopped after it.
TEST_F(SocialLogin, ACancelledDialogChangesNothing) {
    startOnline();
    st().FBLoginButton->setActive(true);
    game->LoginWithFaceBook();
    EXPECT_EQ(sdk.loginCalls, 1);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(st().FBLoginButton->active());
}

TEST_F(SocialLogin, ALoggedInSdkLogsInOnlyFromTheLoginScreen) {
    sdk.loggedIn = true;
    sdk.token = "held";
    startOnline();
    // With the second scene open the held token is not sent, and no dialog opens either. Going
    // back to the first scene makes the same call send it.
    game->secondScene();
    game->LoginWithFaceBook();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(sdk.loginCalls, 0);
    game->firstScene();
    game->LoginWithFaceBook();
    EXPECT_EQ(sent(), std::vector<std::string>{socialLogin("held")});
}

TEST_F(SocialLogin, AndroidKeepsTheFirstTokenUntilTheServerCallsItExpired) {
    device.m_platformKind = PlatformKind::Android;
    startOnline();
    const std::string apv = wire::apv("0.0.0");
    game->FacebookLogin("first");
    // The stored token wins over the one passed in, so "first" goes out again.
    game->FacebookLogin("second");
    EXPECT_EQ(sent(), (std::vector<std::string>{apv, socialLogin("first", 1), apv,
                                                socialLogin("first", 1)}));
    EXPECT_EQ(credentials.get("s_token"), "first");

    // Lets the test see that the expiry also logs the SDK out, besides dropping the stored token.
    sdk.loggedIn = true;
    receive(R"({"com":"clfb"})");
    EXPECT_FALSE(credentials.get("s_token"));
    EXPECT_EQ(topNotice(), "Oturum süresi bitmiş geçersiz OAuth erişim belirteci.");
    EXPECT_TRUE(st().FBLoginButton->active());
    EXPECT_EQ(sdk.logoutCalls, 1);

    ws->clearSent();
    // The store is empty again, so this time the token passed in is both sent and kept.
    game->FacebookLogin("second");
    EXPECT_EQ(sent(), (std::vector<std::string>{apv, socialLogin("second", 1)}));
    EXPECT_EQ(credentials.get("s_token"), "second");
}

TEST_F(SocialLogin, RegfbSendsTheSdksTokenAndFailsWithoutOne) {
    startOnline();
    receive(R"({"com":"regfb"})");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << "no token: reported";
    ws->clearSent();
    // The same frame works once the SDK holds a token: "regfb" uses that token and opens no
    // dialog.
    sdk.loggedIn = true;
    sdk.token = "held";
    receive(R"({"com":"regfb"})");
    EXPECT_EQ(sent(), std::vector<std::string>{socialLogin("held")});
}

TEST_F(SocialLogin, InitialisedSdkShowsItsButtonFourSecondsLater) {
    sdk.initialized = false;
    startOnline();
    // Set before the callback runs, because the game asks the SDK then whether it really started.
    sdk.initialized = true;
    sdk.onInitialised();
    EXPECT_EQ(sdk.activateCalls, 1);
    // 3.9 s and then 0.2 s more bracket the wait of four seconds before the button replaces the
    // spinner.
    run(3.9);
    EXPECT_FALSE(st().FBLoginButton->active());
    EXPECT_TRUE(st().LoginLoading->active());
    run(0.2);
    EXPECT_TRUE(st().FBLoginButton->active());
    EXPECT_FALSE(st().LoginLoading->active());
}

TEST_F(SocialLogin, AFailedInitialisationLeavesOnlyTheDeviceLogin) {
    sdk.initialized = false;
    startOnline();
    // The callback runs while the SDK still says it is not initialised, which is how a failed
    // start is told apart from a good one.
    sdk.onInitialised();
    EXPECT_EQ(topNotice(), "Facebook SDK'sı Başlatılamadı");
    EXPECT_FALSE(st().FBLoginButton->active());
    EXPECT_FALSE(st().LoginLoading->active());
    // The device login must go on working without the SDK.
    receive(R"({"com":"gla"})");
    EXPECT_TRUE(st().GuestLoginButton->active());
}

TEST_F(SocialLogin, DisconnectDropsTheTokenLoggedInOrNot) {
    startOnline();
    credentials.set("s_token", "kept");
    game->disconnectSocial();
    EXPECT_EQ(topNotice(), "Hesap bağlantınız mevcut değil");
    EXPECT_FALSE(credentials.get("s_token"));

    // Put back because the first call removed it. Both calls drop the token, but only this second
    // one, with the SDK logged in, also logs out there, hence the single logout.
    credentials.set("s_token", "kept");
    sdk.loggedIn = true;
    game->disconnectSocial();
    EXPECT_EQ(topNotice(), "Hesap bağlantısı kesildi");
    EXPECT_EQ(sdk.logoutCalls, 1);
    EXPECT_FALSE(credentials.get("s_token"));
}

}  // namespace
}  // namespace okey::test
