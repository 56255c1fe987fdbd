/*
 * Follows a rewarded advert from offer to credit. An "ik" message with "total" creates and loads
 * an advert, a finished load sends ["ral"], and the server's own "ral" shows the button. A tap
 * then shows the advert, watching it to the end sends ["reward"], and "ik" with "amount" reports
 * the credit and fades the button out. The steps depend on each other, so offered() runs the first
 * three for tests that start at the tap.
 */
#include <string>
#include <vector>

#include "platform/scene/image.h"
#include "tests/game/extras/lobby_log_fixture.h"

namespace okey::test {
namespace {

class WatchAndEarn : public LobbyLogTest {
  protected:
    WatchAndEarn() { lobby(); }
    Node& button() { return at("LOBBYSCREEN/*Buttonizle"); }
    float buttonAlpha() { return button().get<Image>()->color().a; }
    // Fetches the newest advert on each call, because a new offer replaces the held one and a
    // stored reference would go stale.
    FakeRewardedAd& advert() {
        FakeRewardedAd* ad = adverts.latest();
        if (!ad) throw std::logic_error("no advert held");
        return *ad;
    }
    // An offer whose advert has loaded and which the server has taken note of.
    void offered() {
        receive(R"({"com":"ik","total":"1000"})");
        advert().finishLoading();
        receive(R"({"com":"ral"})");
        ws->clearSent();
    }
};

TEST_F(WatchAndEarn, AnOfferLoadsAnAdvertAndNamesTheAmountWithoutShowingTheButton) {
    receive(R"({"com":"ik","total":5000})");
    EXPECT_EQ(text("LOBBYSCREEN/*Buttonizle"), "İZLE KAZAN\n+5.000");
    EXPECT_FALSE(button().active());
    ASSERT_EQ(adverts.created(), 1);
    EXPECT_EQ(advert().unitId(), "okey-rewarded");
    EXPECT_EQ(advert().loads(), 1);

    tap(button());
    // The button is forced visible so that the tap reaches it. This shows that the unfinished load
    // stops the advert, not just the hidden button.
    button().setActive(true);
    tap(button());
    EXPECT_EQ(advert().shows(), 0) << "a tap before the advert has loaded does nothing";
    EXPECT_TRUE(ws->sent().empty());
}

TEST_F(WatchAndEarn, ALoadedAdvertIsToldAndTheServersWordShowsTheButton) {
    receive(R"({"com":"ik","total":"1000"})");
    advert().finishLoading();
    EXPECT_EQ(ws->sent(), std::vector<std::string>{R"(["ral"])"});
    EXPECT_TRUE(wasLogged("HandleRewardedAdLoaded event received"));
    EXPECT_FALSE(button().active());
    receive(R"({"com":"ral"})");
    EXPECT_TRUE(button().active());
    tap(button());
    EXPECT_EQ(advert().shows(), 1);
}

TEST_F(WatchAndEarn, OnlyAnAdvertWatchedToTheEndClaimsTheReward) {
    offered();
    tap(button());
    advert().closeEarly();
    EXPECT_TRUE(ws->sent().empty());
    EXPECT_TRUE(wasLogged("HandleRewardedAdOpening event received"));
    EXPECT_TRUE(wasLogged("HandleRewardedAdClosed event received"));

    // A fresh offer is made because the first advert was already used up by closing it early.
    offered();
    tap(button());
    advert().watchToEnd();
    EXPECT_EQ(ws->sent(), std::vector<std::string>{R"(["reward"])"});
}

TEST_F(WatchAndEarn, FailuresAreOnlyLogged) {
    receive(R"({"com":"ik","total":"1000"})");
    advert().failLoading("No fill");
    advert().failShowing("Not ready");
    EXPECT_TRUE(ws->sent().empty()) << "no [\"ral\"]: the button never comes";
    EXPECT_TRUE(wasLogged("HandleRewardedAdFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(wasLogged("HandleRewardedAdFailedToShow event received with message: Not ready"));
}

// The counts differ on purpose: two adverts were created, but the first is gone as soon as the
// second takes over.
TEST_F(WatchAndEarn, ANewOfferTakesTheAdvertsPlaceAndTheOldOneIsHeardNoMore) {
    receive(R"({"com":"ik","total":"1000"})");
    receive(R"({"com":"ik","total":"1000"})");
    EXPECT_EQ(adverts.created(), 2);
    EXPECT_EQ(adverts.alive(), 1) << "at most one advert is held";
}

TEST_F(WatchAndEarn, TheCreditIsToldAndTheButtonFadesAwayUntilTheNextOffer) {
    offered();
    audio.setPlaying(true);
    receive(R"({"com":"ik","amount":"1000"})");
    EXPECT_EQ(sideNotice(), "1.000 izle kazan hediyesi!");
    EXPECT_EQ(plays("Audio/chip"), 1) << "heard over another sound";
    // The fade is caught halfway at 0.4 s and must be over by 0.8 s.
    run(0.4);
    EXPECT_TRUE(button().active());
    EXPECT_GT(buttonAlpha(), 0);
    EXPECT_LT(buttonAlpha(), 1);
    run(0.4);
    EXPECT_FALSE(button().active());

    offered();
    EXPECT_TRUE(button().active());
    EXPECT_FLOAT_EQ(buttonAlpha(), 1) << "the next offer brings it back whole";
}

// An empty text or an empty list counts as no amount and is not reported. "99999999999" is all
// digits but exceeds 2147483647, the largest signed 32-bit value, and is reported just like "bin".
TEST_F(WatchAndEarn, CodesWithoutAnAmountDoNothingAndAnAmountThatIsNoNumberIsReported) {
    receive(R"({"com":"ik"})");
    receive(R"({"com":"ik","total":"","amount":[]})");
    EXPECT_EQ(adverts.created(), 0);
    EXPECT_EQ(reports(), 0);
    receive(R"({"com":"ik","total":"bin"})");
    receive(R"({"com":"ik","amount":"99999999999"})");
    EXPECT_EQ(adverts.created(), 0);
    EXPECT_EQ(plays("Audio/chip"), 0);
    EXPECT_EQ(reports(), 2);
}

}  // namespace
}  // namespace okey::test
