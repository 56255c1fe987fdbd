/*
 * Takes a new client through creation, its first frame and the delayed InitVirel, and checks what
 * each stage leaves in the scene, the clock and the connection. Tests that look at creation alone
 * call make(); those that need the first frame call started() and then advance time with run() or
 * the tweener. The fakes for the social SDK, the platform kind and the screen size are set before
 * either call, so that start-up already sees them. The parameterized suites repeat one check over
 * a table of platforms or screen sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/core/controller_fixture.h"

namespace okey::test {
namespace {

using StartUp = ControllerTest;

TEST_F(StartUp, CreationSetsTheOneSecondStepAndStartsTheSocialSdk) {
    FakeSocialLoginSdk sdk;
    // Clearing the flag sends creation down the path that initializes the SDK.
    // AnSdkReadyAtCreationIsOnlyActivated leaves the fake as constructed and expects an activation
    // instead.
    sdk.initialized = false;
    social = &sdk;
    make();
    EXPECT_EQ(clock.fixedStep(), 1.0);
    EXPECT_EQ(sdk.initializeCalls, 1);
    EXPECT_EQ(ws->connectCalls(), 0) << "the link opens at the first frame";

    // The SDK's own screens stop game time until the game shows again.
    sdk.onShown(false);
    EXPECT_EQ(clock.timeScale(), 0);
    sdk.onShown(true);
    EXPECT_EQ(clock.timeScale(), 1);
}

// Every key and code of the server has its handler once the client is made: a part that forgot to
// wire one would leave its message silently ignored.
TEST_F(StartUp, CreationWiresEveryMessage) {
    make();
    EXPECT_EQ(game->commands().unhandled(), std::vector<std::string>{});
}

TEST_F(StartUp, AnSdkReadyAtCreationIsOnlyActivated) {
    FakeSocialLoginSdk sdk;
    social = &sdk;
    make();
    EXPECT_EQ(sdk.initializeCalls, 0);
    EXPECT_EQ(sdk.activateCalls, 1);
}

TEST_F(StartUp, FirstFrameShowsTheLoginScreenWithTheSpinnerTurningAndConnects) {
    started();
    EXPECT_TRUE(st().LOGINSCREEN->active());
    EXPECT_FALSE(st().LOBBYSCREEN->active());
    EXPECT_FALSE(st().VIREL->active());
    EXPECT_FALSE(st().FBLoginButton->active());
    EXPECT_FALSE(st().GuestLoginButton->active());
    EXPECT_TRUE(st().LoginLoading->active());
    EXPECT_FALSE(st().trysigning);
    EXPECT_EQ(ws->connectCalls(), 1);

    // One full turn clockwise over 12 s: the angle falls from 0 to -360.
    run(6);
    // At a constant speed the spinner would stand at -180 after 6 of the 12 seconds. The strict
    // bound asks for more, so over half of the turn must be done in the first half of the time.
    const float halfway = st().LoginLoading->rotationZ();
    EXPECT_LT(halfway, -180);
    EXPECT_GT(halfway, -360);
    run(6);
    EXPECT_FLOAT_EQ(st().LoginLoading->rotationZ(), -360);
    run(3);
    EXPECT_FLOAT_EQ(st().LoginLoading->rotationZ(), -360) << "one turn, not a loop";
}

// isMobile is a number with three values, not a flag: 1 for Android and the editor, 2 for iPhone,
// 0 for WebGL and desktop. isandroid is true for Android alone, so the editor shares Android's
// number but not its flag.
struct PlatformCase {
    PlatformKind kind;
    int isMobile;
    bool isandroid;
};

class StartUpPlatform : public ControllerTest,
                        public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(StartUpPlatform, SetsTheMobileKindAndTheBackKey) {
    device.m_platformKind = GetParam().kind;
    started();
    EXPECT_EQ(st().isMobile, GetParam().isMobile);
    EXPECT_EQ(st().isandroid, GetParam().isandroid);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StartUpPlatform,
                         ::testing::Values(PlatformCase{PlatformKind::Android, 1, true},
                                           PlatformCase{PlatformKind::Editor, 1, false},
                                           PlatformCase{PlatformKind::IPhone, 2, false},
                                           PlatformCase{PlatformKind::WebGL, 0, false},
                                           PlatformCase{PlatformKind::Desktop, 0, false}));

TEST_F(StartUp, InitVirelRunsOnceExactlyOneAndAHalfSecondsAfterTheFirstFrame) {
    started();
    Button& settingsButton = *st().ButtonSetting->get<Button>();
    // A value other than -1 is planted here, so that the check below proves InitVirel resets the
    // field.
    st().friendclickrid = 7;
    // The tweener is stepped by hand to stop just short of 1.5 seconds and then land on it: 1.49,
    // then 0.01 more.
    tweener.update(1.49, 1.49);
    EXPECT_FALSE(st().virelReady);
    EXPECT_EQ(settingsButton.onClick.listenerCount(), 0) << "table controls wait for InitVirel";
    tweener.update(0.01, 0.01);
    EXPECT_TRUE(st().virelReady);
    EXPECT_EQ(st().friendclickrid, -1);
    EXPECT_EQ(settingsButton.onClick.listenerCount(), 1);
    run(5);
    // InitVirel has already run from its delay, so this is a second run, and it must not add
    // another listener to the button.
    game->InitVirel();
    EXPECT_EQ(settingsButton.onClick.listenerCount(), 1) << "wired once";
}

struct ScreenCase {
    int width;
    int height;
    bool moved;
};

class StartUpScreenShape : public ControllerTest,
                           public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(StartUpScreenShape, MovesTheDiscardSpotsOnlyOnScreensLessThanTwiceAsWideAsHigh) {
    device.m_screenSize = {GetParam().width, GetParam().height};
    started();
    const NodeHandle puts[] = {st().Put1, st().Put2, st().Put3, st().Put4};
    // The heights are read after the first frame but before InitVirel is due, so the later
    // difference is the shift alone.
    float before[4];
    for (int i = 0; i < 4; ++i) before[i] = puts[i]->localPosition().y;
    run(1.5);
    // Without this stop, the cases that expect no move would also pass when InitVirel had not run
    // at all.
    ASSERT_TRUE(st().virelReady);
    const float up = GetParam().moved ? 42 : 0;
    const float down = GetParam().moved ? 30 : 0;
    EXPECT_EQ(puts[0]->localPosition().y, before[0] + up);
    EXPECT_EQ(puts[1]->localPosition().y, before[1] + up);
    EXPECT_EQ(puts[2]->localPosition().y, before[2] - down);
    EXPECT_EQ(puts[3]->localPosition().y, before[3] - down);
}

// With a height of 1080 the limit is exact: 2159 moves the spots and 2160 does not. Portrait 1080
// by 1920 stays put as well, although it is less than twice as wide as high. The moved cases are
// those where width divided by height, in whole numbers, is 1. A height of zero must leave the
// spots alone too.
INSTANTIATE_TEST_SUITE_P(
    Shapes, StartUpScreenShape,
    ::testing::Values(ScreenCase{1920, 1080, true}, ScreenCase{2159, 1080, true},
                      ScreenCase{2160, 1080, false}, ScreenCase{2400, 1080, false},
                      ScreenCase{1080, 1920, false}, ScreenCase{1920, 0, false}));

struct ButtonsCase {
    PlatformKind kind;
    bool quitShows;
    bool socialPageShows;
    bool invitationShows;
};

class StartUpSettingsButtons : public ControllerTest,
                               public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(StartUpSettingsButtons, FollowThePlatform) {
    device.m_platformKind = GetParam().kind;
    started();
    run(1.5);
    // The buttons are told apart by index: 1 shows everywhere but on WebGL, 3 on WebGL alone, and
    // 4 on the two phone platforms.
    EXPECT_EQ(st().ButtonSet[1]->active(), GetParam().quitShows);
    EXPECT_EQ(st().ButtonSet[3]->active(), GetParam().socialPageShows);
    EXPECT_EQ(st().ButtonSet[4]->active(), GetParam().invitationShows);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StartUpSettingsButtons,
                         ::testing::Values(ButtonsCase{PlatformKind::Desktop, true, false, false},
                                           ButtonsCase{PlatformKind::Android, true, false, true},
                                           ButtonsCase{PlatformKind::IPhone, true, false, true},
                                           ButtonsCase{PlatformKind::WebGL, false, true, false}));

}  // namespace
}  // namespace okey::test
