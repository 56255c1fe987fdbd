/*
 * Checks what the controller does in its one-second fixed step: asking for the table list or for
 * candidates, asking for a start, pinging, and trying the automatic login. Most tests set the
 * state fields directly, call stepAt() with a chosen wall-clock second and then compare the
 * recorded frames. The list requests depend on that second, whereas the start request and the ping
 * count steps. Tweens move only when a test updates the tweener or calls run().
 */
#include <gtest/gtest.h>

#include "core/dispatch/outgoing.h"
#include "platform/scene/button.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {
namespace {

// The RefreshCase rows keep c_str() pointers into kReq and kDlist, so these strings must stay
// unchanged and outlive the tests.
const std::string kReq = wire::req();
const std::string kDlist = wire::dlist();
const std::string kStart = wire::start();
const std::string kPing = wire::ping();

class PeriodicWork : public ControllerTest {
  protected:
    PeriodicWork() { started(); }
};

struct RefreshCase {
    const char* name;
    bool lobby;
    bool online;
    bool davetPanel;
    bool playing;
    int reqList;
    int second;
    const char* expected;  // what goes out in that step, "" for nothing
};

class TableListRefresh : public PeriodicWork, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(TableListRefresh, AsksForTheListAtItsSecondAndForCandidatesOnlyWhenTheListIsNotDue) {
    const RefreshCase& c = GetParam();
    // Comes before the state is set, because it runs a frame and then clears the record; what
    // sent() holds afterwards is from the one step alone.
    if (c.online) goOnline();
    st().LOBBYSCREEN->setActive(c.lobby);
    st().DavetPanel->setActive(c.davetPanel);
    st().playing = c.playing;
    st().reqList = c.reqList;
    stepAt(c.second);
    const std::vector<std::string> expected =
        *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
    EXPECT_EQ(sent(), expected);
}

// The list goes out in the lobby, online, when the second equals reqList. Otherwise candidates are
// asked for when the panel is open, no hand is played and the second is a multiple of 17: 0, 34
// and 51 send, 35 does not. Candidates do not need the link to be online, as candidatesAtZero
// shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableListRefresh,
    ::testing::Values(
        // Before the first list reqList is 0: second 0 of each minute.
        RefreshCase{"firstListAtSecondZero", true, true, false, false, 0, 0, kReq.c_str()},
        RefreshCase{"otherSecond", true, true, false, false, 0, 1, ""},
        RefreshCase{"laterListSecond", true, true, false, false, 37, 37, kReq.c_str()},
        RefreshCase{"offline", true, false, false, false, 0, 0, ""},
        RefreshCase{"notInLobby", false, true, false, false, 0, 0, ""},
        RefreshCase{"listWinsOverCandidates", true, true, true, false, 0, 0, kReq.c_str()},
        RefreshCase{"candidatesAtMultipleOf17", false, true, true, false, 0, 34, kDlist.c_str()},
        RefreshCase{"candidatesAtZero", false, false, true, false, 5, 0, kDlist.c_str()},
        RefreshCase{"candidatesOtherSecond", false, true, true, false, 0, 35, ""},
        RefreshCase{"candidatesNotDuringAHand", false, true, true, true, 0, 17, ""},
        RefreshCase{"candidatesWhenListNotDue", true, true, true, false, 5, 51, kDlist.c_str()}),
    [](const auto& info) { return info.param.name; });

class StartRequest : public PeriodicWork {
  protected:
    // Sets the lobby and playing flags anew, so a test can call it again to undo what it changed
    // for its previous part.
    void seatAtTable(std::uint8_t seat, std::uint8_t players) {
        st().LOBBYSCREEN->setActive(false);
        st().seat = seat;
        st().playerLen = players;
        st().playing = false;
    }
    // Fixed steps at a wall second where no refresh is due.
    void steps(int n) {
        // 30 is neither the initial reqList of 0 nor a multiple of 17. The second is the same each
        // time, so what advances is the number of steps and not the clock.
        for (int i = 0; i < n; ++i) stepAt(30);
    }
};

// reqStart goes up by one a step and a request goes out from 9 on: none at 8, one at 9, and four
// by 12 (9, 10, 11 and 12).
TEST_F(StartRequest, SeatedPlayerAsksFromTheNinthSecondOnceASecond) {
    seatAtTable(2, 2);
    steps(8);
    EXPECT_EQ(count(kStart), 0);
    steps(1);
    EXPECT_EQ(count(kStart), 1);
    steps(3);
    EXPECT_EQ(count(kStart), 4);
    EXPECT_EQ(st().reqStart, 12);
}

TEST_F(StartRequest, SpectatorNeverAsks) {
    seatAtTable(0, 4);
    steps(30);
    EXPECT_EQ(count(kStart), 0);
    EXPECT_EQ(st().reqStart, 30) << "the spectator's banner still counts and pulses";
}

// Each part has one thing that stops the counter: a single player, a hand being played, or the
// lobby showing. reqStart is not reset between the parts, so a count in one of them would show at
// the end.
TEST_F(StartRequest, NothingCountsAloneInTheLobbyOrDuringAHand) {
    seatAtTable(1, 1);
    steps(12);
    seatAtTable(1, 3);
    st().playing = true;
    steps(12);
    seatAtTable(1, 3);
    st().LOBBYSCREEN->setActive(true);
    steps(12);
    EXPECT_EQ(st().reqStart, 0);
    EXPECT_EQ(count(kStart), 0);
}

// 255 plus one wraps to 0, which is below the threshold, so the requests pause: eight more steps
// reach 8 in silence and the ninth reaches 9 and asks.
TEST_F(StartRequest, CounterWrapsLikeAByteAndWaitsAgain) {
    seatAtTable(1, 2);
    st().reqStart = 255;
    steps(1);
    EXPECT_EQ(st().reqStart, 0);
    EXPECT_EQ(count(kStart), 0);
    steps(8);
    EXPECT_EQ(count(kStart), 0);
    steps(1);
    EXPECT_EQ(count(kStart), 1);
}

TEST_F(StartRequest, BannerPulsesOnEvenCountsOnly) {
    seatAtTable(1, 2);
    Node& banner = *st().StatusObj.get();
    steps(1);  // 1: odd
    // The time a rise to 1.1 would take passes, so a pulse wrongly begun at the odd count would
    // show here.
    tweener.update(0.3, 0.3);
    EXPECT_FLOAT_EQ(banner.localScale().x, 1);
    steps(1);  // 2: even, to 1.1 in 0.3 s and back
    tweener.update(0.3, 0.3);
    EXPECT_NEAR(banner.localScale().x, 1.1f, 1e-4);
    EXPECT_NEAR(banner.localScale().y, 1.1f, 1e-4);
    tweener.update(0.3, 0.3);
    EXPECT_NEAR(banner.localScale().x, 1, 1e-4);
}

// The count is of steps, online or not: 60 sends, 120 falls while offline and is skipped, 180
// sends again. The last expected count is 1 and not 2 because goOnline() clears the record.
TEST_F(PeriodicWork, PingEverySixtySecondsWhileOnlineAndForgetsTheInvited) {
    goOnline();
    st().davet_edilenler = {"11", "12"};
    for (int i = 0; i < 59; ++i) stepAt(30);
    EXPECT_EQ(count(kPing), 0);
    stepAt(30);
    EXPECT_EQ(count(kPing), 1);
    EXPECT_TRUE(st().davet_edilenler.empty());

    // Offline the count goes on, but nothing is sent and the list is kept.
    ws->pushClose(1006);
    game->frame();
    st().davet_edilenler = {"13"};
    for (int i = 0; i < 60; ++i) stepAt(30);
    EXPECT_EQ(count(kPing), 1);
    EXPECT_EQ(st().davet_edilenler.size(), 1u);
    goOnline();
    for (int i = 0; i < 60; ++i) stepAt(30);
    EXPECT_EQ(count(kPing), 1) << "the next multiple of 60 falls at 180";
    EXPECT_EQ(st().ping, 180);
}

// run(3.0) makes 90 frames of 1/30 s, in which three one-second steps fall due.
TEST_F(PeriodicWork, FixedStepsFollowTheOneSecondClock) {
    goOnline();
    st().LOBBYSCREEN->setActive(true);
    st().reqList = 0;
    run(3.0);
    EXPECT_EQ(st().ping, 3);
}

// The automatic login.
class AutomaticLogin : public ControllerTest {
  protected:
    // The platform and the SDK are set before started(), since make() passes the social pointer on
    // when it builds the controller.
    void startOn(PlatformKind kind) {
        device.m_platformKind = kind;
        social = &sdk;
        started();
    }
    std::string sideNotice() { return st().ToastObj2->child(0)->get<Label>()->text(); }

    FakeSocialLoginSdk sdk;
};

// The guest button stays disabled for 3 s of tween time: still off after 2.9 s, on again after the
// last 0.1 s.
TEST_F(AutomaticLogin, AndroidWithAStoredTokenLogsInOnceAndPausesTheGuestButton) {
    credentials.set("s_token", "stored-token");
    startOn(PlatformKind::Android);
    st().FBLoginButton->setActive(true);
    goOnline();
    stepAt(30);
    EXPECT_TRUE(st().trysigning);
    EXPECT_EQ(sideNotice(), "Giriş yapılıyor.");
    EXPECT_FALSE(st().FBLoginButton->active());
    Button& guest = *st().GuestLoginButton->get<Button>();
    EXPECT_FALSE(guest.interactable());
    tweener.update(2.9, 2.9);
    EXPECT_FALSE(guest.interactable());
    tweener.update(0.1, 0.1);
    EXPECT_TRUE(guest.interactable());
}

// The conditions are met one after another. A step that finds one missing leaves trysigning false,
// so a later step can still try.
TEST_F(AutomaticLogin, IsTriedOnlyWhenOnlineWithAReadySdkOnASupportingPlatform) {
    startOn(PlatformKind::Android);
    stepAt(30);
    EXPECT_FALSE(st().trysigning) << "offline";
    goOnline();
    sdk.initialized = false;
    stepAt(30);
    EXPECT_FALSE(st().trysigning) << "SDK not ready";
    sdk.initialized = true;
    stepAt(30);
    EXPECT_TRUE(st().trysigning) << "tried even without a stored token";
    EXPECT_EQ(sideNotice(), "") << "nothing to log in with";
}

TEST_F(AutomaticLogin, DesktopNeverTries) {
    startOn(PlatformKind::Desktop);
    goOnline();
    stepAt(30);
    EXPECT_FALSE(st().trysigning);
}

// No token is stored here either, but unlike on Android the notice appears and the button hides.
TEST_F(AutomaticLogin, WebBuildLogsInThroughTheSdk) {
    startOn(PlatformKind::WebGL);
    st().FBLoginButton->setActive(true);
    goOnline();
    stepAt(30);
    EXPECT_TRUE(st().trysigning);
    EXPECT_EQ(sideNotice(), "Giriş yapılıyor.");
    EXPECT_FALSE(st().FBLoginButton->active());
}

}  // namespace
}  // namespace okey::test
