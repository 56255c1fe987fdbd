/*
 * Raises friend requests and table invitations as boxes and follows them from the slide in to the
 * removal. Time moves only through run(), so the countdown, the slides and the delayed join are
 * checked at chosen seconds. Counts are compared with one read beforehand, because the players box
 * already stands in the column.
 */
#include <string>

#include "core/friend_game.h"
#include "tests/game/social/social_fixture.h"

namespace okey::test {
namespace {

class Boxes : public SocialTest {
  protected:
    Node& accept(Node& b) { return *b.child(2); }
    Node& decline(Node& b) { return *b.child(3); }
    // A handle and not a reference, because it tests false once the box is destroyed, which is how
    // the tests see its end.
    NodeHandle newest() { return box().handle(); }
};

const char* kRequest = R"({"freq":[{"uid":"5000001","id":"31","name":"Can"}]})";

// The flags "s", "g" and "d" are 1, 1 and 0, and arrive in seri, gostergeli and dual when the
// invitation is accepted.
std::string invitation(std::string_view gameId = "555", std::string_view stake = "25000") {
    return R"({"dav":[{"gameId":")" + std::string(gameId) + R"(","uid":"12","u":")" +
           std::string(stake) + R"(","s":"1","g":"1","d":"0","n":"Zeynep"}]})";
}

TEST_F(Boxes, RequestBoxCountsDownAndSlidesAwayAfterTenSeconds) {
    inLobby();
    const int before = boxes();
    receive(kRequest);
    ASSERT_EQ(boxes(), before + 1);
    const NodeHandle request = newest();
    EXPECT_EQ(plays("Audio/notify"), 1);
    EXPECT_EQ(labelOf(*request->child(1)->child(1)), "Can");
    EXPECT_EQ(shown(*request->child(1)->child(2)->get<Label>()), "Arkadaşlık isteği gönderdi");
    EXPECT_EQ(request->child(1)->get<StatusScript>()->playerid, "31");
    EXPECT_FLOAT_EQ(request->localPosition().x, 555);
    EXPECT_EQ(labelOf(accept(*request.get())), "11");
    run(0.3);
    EXPECT_FLOAT_EQ(request->localPosition().x, 0);

    run(4.7);  // 5 s: 11 − 5.5
    EXPECT_EQ(labelOf(accept(*request.get())), "6") << "5.5 is shown as the even 6";
    // The count falls by 1.1 a second, so 11 lasts ten seconds; this is 10.1 s after the box came,
    // and the slide out follows.
    run(5.1);
    EXPECT_EQ(labelOf(accept(*request.get())), "0");
    run(0.3);
    EXPECT_FALSE(request) << "gone after its slide";
    EXPECT_TRUE(std::none_of(ws->sent().begin(), ws->sent().end(),
                             [](const std::string& s) { return s.starts_with(R"({"add")"); }));
}

TEST_F(Boxes, AcceptingARequestSendsItOnce) {
    inLobby();
    receive(kRequest);
    const NodeHandle request = newest();
    run(2);
    tap(accept(*request.get()));
    // The second tap comes before any frame has run, so the first must already have closed the way
    // for another message.
    tap(accept(*request.get()));
    EXPECT_EQ(count(R"({"add":"31"})"), 1);
    run(0.3);
    ASSERT_TRUE(request) << "it counts on out of sight";
    EXPECT_FLOAT_EQ(request->localPosition().x, 555);
    // 10.3 s in all: the accepted box lives until its own countdown ends.
    run(8);
    EXPECT_FALSE(request);
}

TEST_F(Boxes, DeclinedBoxLeavesFurtherAtOnce) {
    inLobby();
    receive(kRequest);
    const NodeHandle request = newest();
    run(1);
    tap(decline(*request.get()));
    run(0.1);
    ASSERT_TRUE(request);
    EXPECT_GT(request->localPosition().x, 0);
    run(0.2);
    EXPECT_FALSE(request);
    EXPECT_EQ(count(R"({"add":"31"})"), 0);
}

TEST_F(Boxes, RequestsAreShownHoweverManyBoxesStand) {
    inLobby();
    const int before = boxes();
    for (int i = 0; i < 8; ++i) receive(kRequest);
    EXPECT_EQ(boxes(), before + 8);
}

TEST_F(Boxes, InvitationAcceptedJoinsItsTable) {
    inLobby();
    receive(invitation());
    Node& invite = box();
    EXPECT_EQ(labelOf(*invite.child(1)->child(1)), "Zeynep");
    EXPECT_EQ(labelOf(*invite.child(1)->child(2)),
              "<b>25.000</b><color=white> Chip oyun daveti</color>");
    EXPECT_TRUE(invite.get<FriendGame>()->seri);
    tap(accept(invite));
    EXPECT_TRUE(st().seri);
    EXPECT_TRUE(st().gostergeli);
    EXPECT_FALSE(st().dual);
    // The flags are set by the tap itself, the join message only follows within 0.6 s.
    run(0.6);
    EXPECT_EQ(count(R"({"jg":555})"), 1);
    EXPECT_EQ(st().roomscriptscore, "25000");
}

TEST_F(Boxes, InvitationsWaitForRoomInTheColumn) {
    inLobby();
    while (boxes() < 6) receive(kRequest);
    receive(invitation());
    EXPECT_EQ(boxes(), 6);
    // Long enough for all the requests to run out. The invitation refused above does not appear
    // afterwards: it was dropped, not queued.
    run(11);
    receive(invitation());
    EXPECT_EQ(boxes(), 2) << "the players box and the new invitation";
}

TEST_F(Boxes, InvitationWithoutANumberFailsBeforeAnyBox) {
    inLobby();
    const int before = boxes();
    // First a table id, then a stake that is no number; each frame is reported and leaves no
    // half-filled box.
    receive(invitation("masa"));
    receive(invitation("555", "bol"));
    EXPECT_EQ(boxes(), before);
    EXPECT_EQ(reports(), 2);
}

}  // namespace
}  // namespace okey::test
