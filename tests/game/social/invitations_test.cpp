/*
 * Checks the panel from which a seated player invites others to the table. A "davlist" frame fills
 * rows that already stand in the layout, so a list changes which rows are visible and what they
 * say, not how many exist. Tapping a row's button sends the invitation once and marks the player
 * as invited, and that mark has to outlive the refreshes that rewrite the rows.
 */
#include <string>

#include "tests/game/social/social_fixture.h"

namespace okey::test {
namespace {

// Seated at a table, the invitation panel open.
class InvitationsTest : public SocialTest {
  protected:
    // The fixture leaves the player watching with seat 0, so a seat is given before the panel
    // opens. Whatever opening it sent is then cleared, so that counts concern the test's own taps.
    void inviting() {
        atTable();
        st().seat = 1;
        game->ShowDavetPanel();
        run(0.4);
        ws->clearSent();
    }
    Node& rows() { return *st().DavetContent.get(); }
    Node& row(int i) { return *rows().child(i); }
    Node& invite(int i) { return *row(i).child(3); }
    // Counts active rows, because the child count includes the hidden ones and does not change
    // with the list.
    int shownRows() {
        int n = 0;
        for (const auto& r : rows().children()) n += r->active();
        return n;
    }
    float background(int i) { return invite(i).get<Image>()->color().a; }
};

// Player i is named "Oyuncu i" and has the id firstId + i, so row 4 of the default list must carry
// 104.
std::string davlist(int n, int firstId = 100) {
    std::string out = R"({"davlist":[)";
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + std::string(R"({"name":"Oyuncu )") + std::to_string(i) +
               R"(","score":"12345","sid":")" + std::to_string(firstId + i) + R"(","uid":"7"})";
    return out + "]}";
}

TEST_F(InvitationsTest, ShorterListHidesTheRowsPastItsEnd) {
    inviting();
    receive(davlist(10));
    EXPECT_EQ(shownRows(), 10);
    EXPECT_EQ(labelOf(*row(4).child(2)), "Oyuncu 4");
    EXPECT_EQ(labelOf(*row(4).child(1)), "12.345");
    EXPECT_EQ(row(4).get<StatusScript>()->playerid, "104");
    // The button holds the id as well as the row does, and both must follow when a row is filled
    // for another player.
    EXPECT_EQ(invite(4).get<StatusScript>()->playerid, "104");
    EXPECT_EQ(labelOf(invite(4)), "Davet Et");
    receive(davlist(3));
    EXPECT_EQ(shownRows(), 3);
    EXPECT_FALSE(row(3).active());
    EXPECT_FALSE(row(9).active());
}

// Of 60 players the first 51 are shown, in rows 0 to 50, so the last id is 100 + 50 = 150. The
// nine left over are dropped without a report.
TEST_F(InvitationsTest, LongListFillsFiftyOneRowsAtMost) {
    inviting();
    ASSERT_GE(rows().childCount(), 51);
    receive(davlist(60));
    EXPECT_EQ(shownRows(), 51);
    EXPECT_TRUE(row(50).active());
    EXPECT_EQ(row(50).get<StatusScript>()->playerid, "150");
    EXPECT_EQ(reports(), 0);
}

TEST_F(InvitationsTest, InvitedPlayerStaysSentAcrossRefreshesUntilTheMinuteIsOver) {
    inviting();
    receive(davlist(3));
    run(0.3);
    tap(invite(1));
    // The second tap must send nothing, which is why the count below is 1 and not 2.
    tap(invite(1));
    EXPECT_EQ(count(R"({"dav":101})"), 1);
    EXPECT_EQ(labelOf(invite(1)), "Gönderildi");
    EXPECT_FLOAT_EQ(background(1), 0);
    EXPECT_FALSE(invite(1).child(1)->active());

    // The refresh rewrites the same rows, yet player 101 keeps his "Gönderildi" look and his
    // button still sends nothing.
    receive(davlist(3));
    run(0.3);
    EXPECT_EQ(labelOf(invite(1)), "Gönderildi");
    EXPECT_FLOAT_EQ(background(1), 0);
    tap(invite(1));
    EXPECT_EQ(count(R"({"dav":101})"), 1);

    // The keep-alive of every minute lets everybody be invited anew.
    for (int second = 0; second < 60; ++second) stepAt(second);
    receive(davlist(3));
    run(0.3);
    EXPECT_EQ(labelOf(invite(1)), "Davet Et");
    EXPECT_FLOAT_EQ(background(1), 1);
    EXPECT_TRUE(invite(1).child(1)->active());
}

// The bad list is shorter than the standing one. If it were applied in part, one row would be left
// or row 0 would be named "A".
TEST_F(InvitationsTest, BadChipCountChangesNoRow) {
    inviting();
    receive(davlist(2));
    receive(R"({"davlist":[{"name":"A","score":"x","sid":"1","uid":"7"}]})");
    EXPECT_EQ(shownRows(), 2);
    EXPECT_EQ(labelOf(*row(0).child(2)), "Oyuncu 0");
    EXPECT_EQ(reports(), 1);
}

TEST_F(InvitationsTest, PanelClosesFromItsButton) {
    inviting();
    EXPECT_TRUE(st().DavetPanel->active());
    tap(*st().DavetPanel->child(1));
    run(0.3);
    EXPECT_FALSE(st().DavetPanel->active());
}

}  // namespace
}  // namespace okey::test
