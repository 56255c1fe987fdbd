/*
 * Checks the daily bonus in the lobby: a "bns" message with "total" offers it and shows the
 * button, a tap sends the claim, and one with "amount" reports the credit and hides the button.
 * The client does not guard against repeated claims.
 */
#include <string>
#include <vector>

#include "tests/game/extras/lobby_log_fixture.h"

namespace okey::test {
namespace {

class DailyBonus : public LobbyLogTest {
  protected:
    DailyBonus() { lobby(); }
    Node& button() { return at("LOBBYSCREEN/*BonusButton"); }
};

TEST_F(DailyBonus, TheOfferShowsTheButtonAndEveryTapClaims) {
    EXPECT_FALSE(button().active());
    receive(R"({"com":"bns","total":"2500"})");
    EXPECT_TRUE(button().active());
    EXPECT_EQ(text("LOBBYSCREEN/*BonusButton"), "GÜNLÜK BONUS\n+2.500");
    tap(button());
    tap(button());
    EXPECT_EQ(ws->sent(), (std::vector<std::string>{R"(["bonus"])", R"(["bonus"])"}))
        << "the server pays once; the button stays until it says so";
}

TEST_F(DailyBonus, TheCreditIsToldAndTheButtonGoes) {
    receive(R"({"com":"bns","total":"2500"})");
    // Pretends a sound is already playing, so the chip sound must not be held back by it.
    audio.setPlaying(true);
    receive(R"({"com":"bns","amount":2500})");
    EXPECT_EQ(sideNotice(), "2.500 günlük bonus hesabınıza yüklendi");
    EXPECT_FALSE(button().active());
    EXPECT_EQ(plays("Audio/chip"), 1) << "heard over another sound";
}

// An absent amount is silently ignored, but "2.500" is reported: the dot belongs to the display
// format and is not accepted as input.
TEST_F(DailyBonus, NeitherAmountDoesNothingAndOneThatIsNoNumberIsReported) {
    receive(R"({"com":"bns"})");
    EXPECT_FALSE(button().active());
    EXPECT_EQ(reports(), 0);
    receive(R"({"com":"bns","total":"2.500"})");
    EXPECT_FALSE(button().active());
    EXPECT_EQ(reports(), 1);
}

}  // namespace
}  // namespace okey::test
