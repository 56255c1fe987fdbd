/*
 * Covers short table messages that mostly change one label, badge or notice: pairs wins and
 * declarations, pot, rank, a refused pass and an okey discard. Within a test the messages build on
 * one another, so a check may rest on what an earlier one left showing.
 */
#include "tests/game/tile_events/tile_events_fixture.h"

namespace okey::test {
namespace {

class TableNotices : public TileEventsTest {
  protected:
    bool pairsBadge(int seat) { return view(seat).child(1)->child(5)->active(); }
    std::string pairsButton() { return textOf(st().dizObj, 2); }
};

TEST_F(TableNotices, PairsDeclarationsAndWins) {
    playing();
    receive(R"({"ciftw":["12500","Ali"]})");
    EXPECT_EQ(toast(), "Ali Çifte biterek 12.500 puan kazandı!");

    receive(R"({"cg":["Veli","3"]})");
    EXPECT_EQ(toast(), "Veli Çifte gidiyor!");
    EXPECT_TRUE(pairsBadge(3));
    EXPECT_EQ(pairsButton(), "Çift\nGit") << "another player's declaration";

    receive(R"({"cg":["Ayşe",1]})");
    EXPECT_TRUE(pairsBadge(1));
    EXPECT_EQ(pairsButton(), "Açılan\nTaşlar");

    // Without a seat the message is dropped silently: the former notice stays and no error report
    // is sent, as the last check confirms.
    receive(R"({"cg":["Can"]})");
    EXPECT_EQ(toast(), "Ayşe Çifte gidiyor!") << "no seat: nothing happens";
    EXPECT_FALSE(pairsBadge(4));

    // `com` picks the notice, yet the `cg` part still lights the badge of seat 4.
    receive(R"({"com":"cgx","cg":["Can","4"]})");
    EXPECT_EQ(toast(), "Zaten çifte gidiyorsunuz.");
    EXPECT_TRUE(pairsBadge(4));
    EXPECT_TRUE(sent().empty());
}

TEST_F(TableNotices, PotRankAndPass) {
    playing();
    receive(R"({"fcanak":"123456"})");
    EXPECT_EQ(textOf(st().CanakObj, 2), "123.456");
    receive(R"({"rank":1234})");
    EXPECT_EQ(textOf(st().ProfileObject, 2), "Sıra 1.234");
    receive(R"({"com":"pass"})");
    EXPECT_EQ(sideNotice(), "Yetersiz puan (veya pas geçme)");
    receive(R"({"com":"re"})");
    EXPECT_TRUE(sent().empty());
}

TEST_F(TableNotices, AnOkeyDiscardEmptiesThePotAndCongratulatesTheWinner) {
    playing();
    const std::string log = chatLog();
    receive(R"({"com":"wb"})");
    EXPECT_EQ(plays("Audio/break"), 1);
    EXPECT_EQ(textOf(st().CanakObj, 2), "0");
    EXPECT_EQ(chatLog(), log) << "no own win showing";

    wall.set({.year = 2026, .month = 12, .day = 22, .hour = 23, .minute = 59});
    // The congratulation depends on this object showing when the message comes; the first `wb`,
    // sent without it, emptied the pot but logged nothing.
    st().woncircleobj->setActive(true);
    receive(R"({"com":"wb"})");
    EXPECT_EQ(chatLog(),
              log + "\n<size=22>[23:59]</size> <color=#FF6C6C>Tebrikler okey attınız!</color>");
}

}  // namespace
}  // namespace okey::test
