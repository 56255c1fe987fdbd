/*
 * Feeds the server's friend frames into the lobby and checks the entries made from them: order,
 * opacity, buttons, notices and the box raised by a large chip gain. Entries are reached by
 * position with entry() or by player id with entryOf(). A friend who comes online moves to the
 * front and one who goes offline to the end, so tests compare the order as one string of ids. A
 * frame with a value that cannot be used adds one report and leaves the entries as they were.
 */
#include <string>

#include "core/friend_game.h"
#include "social/social.h"
#include "tests/game/social/social_fixture.h"

namespace okey::test {
namespace {

// The accessors pin down the child indexes of an entry: 1 chips, 3 the button to the friend's
// table, 4 chat. Child 2, the name, and child 5, the unread badge, are used directly in the tests.
class FriendListTest : public SocialTest {
  protected:
    std::string countLabel() { return labelOf(*st().FriendScrollRect->child(2)); }
    float alpha(Node& e) { return e.get<CanvasGroup>()->alpha(); }
    Node& chips(Node& e) { return *e.child(1); }
    Node& inGame(Node& e) { return *e.child(3); }
    Node& chatButton(Node& e) { return *e.child(4); }
    // Player ids in display order, joined by commas, as in "12,13,14".
    std::string order() {
        std::string ids;
        for (const auto& e : entries().children())
            ids += (ids.empty() ? "" : ",") + e->get<StatusScript>()->playerid;
        return ids;
    }
    // Ids count up from 20, so friends(2) holds F0 as 20 and F1 as 21. A longer list repeats the
    // ids of a shorter one.
    std::string friends(int n) {
        std::string out = R"({"friends":[)";
        for (int i = 0; i < n; ++i)
            out += (i ? "," : "") + friendOf("F" + std::to_string(i), std::to_string(20 + i));
        return out + "]}";
    }
    // Zeynep (12) and Veli (13) in the lobby list, offline.
    void twoFriends() {
        inLobby();
        receive(friendsFrame({friendOf("Zeynep", "12", "1234567"), friendOf("Veli", "13")}));
    }
};

TEST_F(FriendListTest, EntriesAreFilledOfflineAndAskForTheirPicturesLater) {
    twoFriends();
    ASSERT_EQ(entries().childCount(), 2);
    Node& zeynep = entry(0);
    EXPECT_EQ(zeynep.name(), "preFriendObj");
    EXPECT_FLOAT_EQ(alpha(zeynep), 0.5f);
    // The label groups the digits with dots, while the record below keeps the number as it was
    // received.
    EXPECT_EQ(labelOf(chips(zeynep)), "1.234.567");
    EXPECT_EQ(labelOf(*zeynep.child(2)), "Zeynep");
    const StatusScript& record = *zeynep.get<StatusScript>();
    EXPECT_EQ(record.nomre, "Zeynep");
    EXPECT_EQ(record.playerid, "12");
    EXPECT_EQ(record.chip, "1234567");
    EXPECT_EQ(record.uniq, "12");
    EXPECT_FALSE(chatButton(zeynep).active()) << "offline until told";
}

TEST_F(FriendListTest, CountShowsFromSixFriends) {
    inLobby();
    // The label's text below six friends is read from the scene and not assumed.
    const std::string before = countLabel();
    receive(friends(5));
    EXPECT_EQ(countLabel(), before);
    // The first five ids are already listed and are not added again, so the count is 6 and not 11.
    receive(friends(6));
    EXPECT_EQ(countLabel(), "6 arkadaş");
}

TEST_F(FriendListTest, RepeatedListKeepsOneEntryPerFriend) {
    twoFriends();
    receive(R"({"on":"12"})");
    // Friend 13 is missing from this second list and still stays: a list adds and refreshes
    // entries but removes none. Friend 12 gets the new chip count and keeps the online state.
    receive(friendsFrame({friendOf("Zeynep", "12", "99"), friendOf("Ali", "14")}));
    EXPECT_EQ(order(), "12,13,14");
    EXPECT_EQ(labelOf(chips(*entryOf("12"))), "99");
    EXPECT_FLOAT_EQ(alpha(*entryOf("12")), 1) << "still online";
}

TEST_F(FriendListTest, BadChipCountLeavesTheListAsItWas) {
    twoFriends();
    // Ali's entry is valid and comes first, yet he is not added either: one bad chip count rejects
    // the whole frame before the list is touched.
    receive(friendsFrame({friendOf("Ali", "14"), friendOf("Can", "15", "çok")}));
    EXPECT_EQ(order(), "12,13");
    EXPECT_EQ(reports(), 1);
}

TEST_F(FriendListTest, OnlineFriendsMoveFirstAndOfflineOnesLast) {
    twoFriends();
    receive(R"({"on":"13"})");
    EXPECT_EQ(order(), "13,12");
    EXPECT_EQ(sideNotice(), "Veli aktif.");
    EXPECT_FLOAT_EQ(alpha(*entryOf("13")), 1);
    EXPECT_TRUE(chatButton(*entryOf("13")).active());

    // Turned on by hand, so that the check after the "off" frame shows that going offline hides
    // it.
    entryOf("13")->child(5)->setActive(true);
    receive(R"({"off":"13"})");
    EXPECT_EQ(order(), "12,13");
    EXPECT_EQ(sideNotice(), "Veli çevrimdışı.");
    EXPECT_FLOAT_EQ(alpha(*entryOf("13")), 0.5f);
    EXPECT_FALSE(chatButton(*entryOf("13")).active());
    EXPECT_FALSE(entryOf("13")->child(5)->active()) << "no unread badge while offline";

    receive(R"({"on":"99"})");
    EXPECT_EQ(order(), "12,13") << "not a friend";
}

TEST_F(FriendListTest, NameInANoticeShowsAsTyped) {
    inLobby();
    // The name contains markup on purpose: the notice has to show the tags as plain characters and
    // not apply them.
    receive(friendsFrame({friendOf("<b>Kalın</b>", "12")}));
    receive(R"({"on":"12"})");
    EXPECT_EQ(sideNotice(), "<b>Kalın</b> aktif.");
    receive(R"({"freq2":"<size=90>Dev"})");
    EXPECT_EQ(topNotice(), "<size=90>Dev arkadaşlık isteğinizi onayladı.");
}

TEST_F(FriendListTest, RemovedFriendGoesWithHisOpenConversation) {
    twoFriends();
    // The chat button is active only for a friend who is online, so this must come before the tap.
    receive(R"({"on":"12"})");
    tap(chatButton(*entryOf("12")));
    ASSERT_TRUE(st().FChatScrollRect->active());
    receive(R"({"delf":"12"})");
    EXPECT_EQ(order(), "13");
    EXPECT_FALSE(st().FChatScrollRect->active());
}

TEST_F(FriendListTest, FriendAtATableOffersHisTableAndItsRoom) {
    twoFriends();
    receive(
        R"({"ijg":[{"playerid":"12","gameId":"555","u":"2000","r":"1","s":"1","g":"0","d":"1"}]})");
    Node& button = inGame(*entryOf("12"));
    EXPECT_TRUE(button.active());
    EXPECT_FALSE(chips(*entryOf("12")).active());
    EXPECT_EQ(sideNotice(), "Zeynep Amatör'de masada.");
    // The button carries a record of its own, apart from the entry's: uniq holds the table's
    // gameId, chip its stake and nomre the room as sent.
    const StatusScript& record = *button.get<StatusScript>();
    EXPECT_EQ(record.uniq, "555");
    EXPECT_EQ(record.chip, "2000");
    EXPECT_EQ(record.nomre, "1");
    EXPECT_TRUE(button.get<FriendGame>()->seri);
    EXPECT_TRUE(button.get<FriendGame>()->dual);

    // A later table replaces the earlier one: one join per tap.
    receive(
        R"({"ijg":[{"playerid":"12","gameId":"556","u":"3000","r":"2","s":"0","g":"1","d":"0"}]})");
    // The rooms in the frame count from 0 and the lobby's from 1, so "r":"2" leads to room 3. The
    // flags follow the later frame too: "g":"1" sets gostergeli and "s":"0" clears seri.
    tap(button);
    EXPECT_EQ(count(R"({"l":3})"), 1) << "the lobby goes to the friend's room";
    EXPECT_EQ(st().currentRoomid, 3);
    EXPECT_EQ(labelOf(*st().CanakObj->child(1)), "3.000");
    EXPECT_TRUE(st().gostergeli);
    EXPECT_FALSE(st().seri);
    // The tap changes the room at once, but the join goes out only after a wait, here within 0.7
    // s. It names table 556 and never 555.
    EXPECT_EQ(count(R"({"jg":556,"fjg":"12"})"), 0) << "after one turn of the spinner";
    run(0.7);
    EXPECT_EQ(count(R"({"jg":556,"fjg":"12"})"), 1);
    EXPECT_EQ(count(R"({"jg":555,"fjg":"12"})"), 0);

    // Leaving the table swaps the two back: the button is hidden and the chips return in its
    // place.
    receive(R"({"ilg":"12"})");
    EXPECT_FALSE(button.active());
    EXPECT_TRUE(chips(*entryOf("12")).active());
}

TEST_F(FriendListTest, FriendsTableIsOutOfReachFromATable) {
    twoFriends();
    receive(
        R"({"ijg":[{"playerid":"12","gameId":"555","u":"2000","r":"0","s":"0","g":"0","d":"0"}]})");
    game->thirdScene();
    ws->clearSent();
    // Called directly, since the lobby's list is not on view at the table. The refusal is a
    // notice, and nothing is sent.
    game->social().friendList.joinFriendGame(inGame(*entryOf("12")));
    run(1);
    EXPECT_EQ(topNotice(), "Başka oyunlara katılmak için masadan çıkmalısın.");
    EXPECT_TRUE(ws->sent().empty());
}

TEST_F(FriendListTest, TableOfNoRoomFailsTheFrame) {
    twoFriends();
    // One number above the rooms, one below them and one value that is no number; each adds its
    // own report and leaves the button hidden.
    for (const char* room : {"6", "-1", "x"}) {
        receive(std::string(R"({"ijg":[{"playerid":"12","gameId":"555","u":"2000","r":")") + room +
                R"(","s":"0","g":"0","d":"0"}]})");
        EXPECT_FALSE(inGame(*entryOf("12")).active()) << room;
    }
    EXPECT_EQ(reports(), 3);
}

// `what` becomes part of the test's name, so it may hold only letters, digits and underscores.
struct WinCase {
    const char* what;
    std::int64_t gain;
    bool atTable;
    bool boxShown;
};

class BigWin : public FriendListTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(BigWin, GainOverTenMillionShowsABoxAwayFromTheTable) {
    const WinCase& c = GetParam();
    twoFriends();
    if (c.atTable) game->thirdScene();
    const int before = boxes();
    // The frame carries the new total and not the gain. Zeynep starts at 1234567, so a gain of
    // 10'000'001 is sent as 11234568, and the difference is worked out from the stored count.
    const std::string now = std::to_string(1234567 + c.gain);
    receive(R"({"fscore":["12",")" + now + R"("]})");
    EXPECT_EQ(entryOf("12")->get<StatusScript>()->chip, now);
    // The limit is strict: exactly ten million raises no box. The chip count above is stored in
    // all three cases, at the table as well.
    EXPECT_EQ(boxes(), before + (c.boxShown ? 1 : 0));
    if (c.boxShown) {
        EXPECT_EQ(labelOf(*box().child(1)->child(1)), "Zeynep");
        EXPECT_EQ(labelOf(*box().child(1)->child(2)),
                  "<b>10.000.001</b><color=white> Chip Kazandı!</color>");
        EXPECT_FALSE(box().child(2)->active()) << "nothing to accept";
        EXPECT_EQ(plays("Audio/chip"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Gains, BigWin,
                         ::testing::Values(WinCase{"tenMillion", 10'000'000, false, false},
                                           WinCase{"overTenMillion", 10'000'001, false, true},
                                           WinCase{"atTheTable", 10'000'001, true, false}),
                         [](const auto& info) { return info.param.what; });

TEST_F(FriendListTest, FullColumnOfBoxesLeavesEvenTheChips) {
    twoFriends();
    // Friend requests are shown however many boxes stand, so six of them are sure to fill the
    // column.
    for (int i = 0; i < 6; ++i)
        receive(R"({"freq":[{"uid":"1","id":")" + std::to_string(40 + i) + R"(","name":"A"}]})");
    ASSERT_GE(boxes(), 6);
    const int before = boxes();
    // A gain of 98765432 is far over the limit, so only the full column can be what holds the box
    // back. The stored count stays at the old value too.
    receive(R"({"fscore":["12","99999999"]})");
    EXPECT_EQ(entryOf("12")->get<StatusScript>()->chip, "1234567");
    EXPECT_EQ(boxes(), before);
}

TEST_F(FriendListTest, ResetEmptiesTheList) {
    twoFriends();
    game->clearFriendList();
    EXPECT_EQ(entries().childCount(), 0);
}

}  // namespace
}  // namespace okey::test
