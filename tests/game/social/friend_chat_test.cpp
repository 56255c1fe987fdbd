/*
 * Plays a friend conversation from both ends: server frames arrive through receive, taps and typed
 * text go in through the scene, and the results are read back from labels and sent frames. An
 * incoming line is added to the history label inside the friend's list entry. From there it either
 * joins the open chat window or raises the count on that friend's badge, depending on whether the
 * conversation is open. Tests first need the two friends listed and online, because the chat
 * button that opens a conversation is hidden for an offline friend.
 */
#include <string>

#include "platform/scene/event_system.h"
#include "tests/game/social/social_fixture.h"

namespace okey::test {
namespace {

// Two friends in the lobby list: Zeynep (12) and Veli (13), both online.
class FriendChatTest : public SocialTest {
  protected:
    // The "on" frames must follow the list, since presence for an id that is not listed is
    // ignored. Plays are cleared last so that sound counts in the tests start from zero.
    void twoFriends() {
        inLobby();
        receive(friendsFrame({friendOf("Zeynep", "12"), friendOf("Veli", "13")}));
        receive(R"({"on":"12"})");
        receive(R"({"on":"13"})");
        audio.clearPlays();
    }
    Node& zeynep() { return *entryOf("12"); }
    // The history lives in a label under the same chat button that openWith taps, so each friend
    // carries his own conversation in his entry.
    Label& history(Node& e) { return *e.child(4)->getInChildren<Label>(); }
    Node& badge(Node& e) { return *e.child(5); }
    Label& window() { return *st().FriendChatLorem->get<Label>(); }
    InputField& input() { return *st().InputFieldFChat->get<InputField>(); }
    void openWith(Node& e) { tap(*e.child(4)); }
};

// Builds a line as an array of text, friend id and a third element that is "1" when the player
// wrote it. The text goes in raw, so a quote in it has to be escaped by the caller.
std::string fc(std::string_view text, std::string_view playerid, std::string_view own = "") {
    return R"({"fc":[")" + std::string(text) + R"(",")" + std::string(playerid) + R"(",")" +
           std::string(own) + R"("]})";
}

TEST_F(FriendChatTest, LineOfAClosedConversationCountsOnItsBadgeWithTheSound) {
    twoFriends();
    receive(fc("selam", "12"));
    EXPECT_TRUE(badge(zeynep()).active());
    EXPECT_EQ(labelOf(badge(zeynep())), "1");
    EXPECT_EQ(plays("Audio/chat"), 1);
    receive(fc("orada mısın", "12"));
    EXPECT_EQ(labelOf(badge(zeynep())), "2");
    // Lines are joined by a line break with none before the first. The 21:05 is the wall clock set
    // by the fixture, and name and text each sit in their own noparse tags.
    EXPECT_EQ(history(zeynep()).text(),
              "<size=21>[21:05]</size> <color=#98C379><noparse>Zeynep</noparse>:</color> "
              "<noparse>selam</noparse>\n<size=21>[21:05]</size> <color=#98C379><noparse>"
              "Zeynep</noparse>:</color> <noparse>orada mısın</noparse>");
    EXPECT_FALSE(badge(*entryOf("13")).active());
}

// Only the sound depends on the scene: the unread count still goes up while the player is at a
// table.
TEST_F(FriendChatTest, NoChatSoundAwayFromTheLobby) {
    twoFriends();
    game->thirdScene();
    receive(fc("selam", "12"));
    EXPECT_EQ(plays("Audio/chat"), 0);
    EXPECT_EQ(labelOf(badge(zeynep())), "1");
}

TEST_F(FriendChatTest, OpeningShowsTheConversationAndClearsItsBadge) {
    twoFriends();
    receive(fc("selam", "12"));
    openWith(zeynep());
    EXPECT_TRUE(st().FChatScrollRect->active());
    EXPECT_EQ(labelOf(*st().FChatScrollRect->child(3)->child(1)), "Zeynep\nile sohbet");
    EXPECT_FALSE(badge(zeynep()).active());
    // The number is reset as well as hidden; otherwise the next unread line would continue from
    // the old count instead of showing 1.
    EXPECT_EQ(labelOf(badge(zeynep())), "0");
    EXPECT_EQ(window().text(), history(zeynep()).text());
    EXPECT_TRUE(input().isFocused());

    // A history that starts with a line break shows without it.
    history(zeynep()).setText("\nilk\nikinci");
    // Tapping the friend who is already open loads the window from his history again, which is how
    // the text set by hand gets there.
    openWith(zeynep());
    EXPECT_EQ(window().text(), "ilk\nikinci");
}

TEST_F(FriendChatTest, OwnEchoedLineJoinsTheOpenConversationQuietly) {
    twoFriends();
    openWith(zeynep());
    receive(fc("merhaba", "12", "1"));
    // The player's own line has another colour and takes the name from the profile label, which
    // the fixture sets to Ayşe.
    const std::string line =
        "<size=21>[21:05]</size> <color=#61AFEF><noparse>Ayşe</noparse>:</color> "
        "<noparse>merhaba</noparse>";
    EXPECT_EQ(window().text(), line);
    EXPECT_EQ(history(zeynep()).text(), line);
    EXPECT_FALSE(badge(zeynep()).active());
    EXPECT_EQ(plays("Audio/chat"), 0);

    // The friend's reply is appended to the window after a line break, while the first line went
    // into an empty window without one.
    receive(fc("hoş geldin", "12"));
    EXPECT_EQ(window().text(), line +
                                   "\n<size=21>[21:05]</size> <color=#98C379><noparse>Zeynep"
                                   "</noparse>:</color> <noparse>hoş geldin</noparse>");
    EXPECT_FALSE(badge(zeynep()).active()) << "the open conversation is read as it comes";
}

// The parameter is the length of the history that stands before the new line comes in.
class FriendHistoryCap : public FriendChatTest, public ::testing::WithParamInterface<int> {};

// The limit is exclusive: 20000 characters are kept and the new line follows them, while 20001 are
// thrown away and only the new line remains.
TEST_P(FriendHistoryCap, HistoryOverTwentyThousandCharactersIsDroppedWithTheWindow) {
    const int size = GetParam();
    twoFriends();
    openWith(zeynep());
    const std::string old(static_cast<std::size_t>(size), 'a');
    // History and window are separate labels, so both are filled by hand and both are checked for
    // the drop.
    history(zeynep()).setText(old);
    window().setText(old);
    receive(fc("yeni", "12"));
    const bool dropped = size > 20000;
    // After a drop the text begins with the time tag of the new line instead of the run of 'a', so
    // starts_with tells the two cases apart.
    EXPECT_EQ(history(zeynep()).text().starts_with(old), !dropped);
    EXPECT_EQ(window().text().starts_with(old), !dropped);
    EXPECT_TRUE(window().text().ends_with("<noparse>yeni</noparse>"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FriendHistoryCap, ::testing::Values(20000, 20001));

// The line's own size and colour tags are applied and vanish from the shown text, while the
// friend's tags stand inside noparse and stay readable.
TEST_F(FriendChatTest, MarkupAFriendWroteShowsAsWritten) {
    twoFriends();
    openWith(zeynep());
    receive(fc("<color=#ff0000>kırmızı</color>", "12"));
    EXPECT_EQ(shown(window()), "[21:05] Zeynep: <color=#ff0000>kırmızı</color>");
}

TEST_F(FriendChatTest, LineOfSomeoneNotInTheListIsDropped) {
    twoFriends();
    // An unknown friend id is no error: the line goes nowhere and nothing is reported. The
    // malformed frame further down does cost a report.
    receive(fc("selam", "99"));
    EXPECT_FALSE(badge(zeynep()).active());
    EXPECT_EQ(reports(), 0);
    receive(R"({"fc":["yarım"]})");
    EXPECT_EQ(reports(), 1) << "a line without its friend is a broken frame";
}

TEST_F(FriendChatTest, SubmittedLineGoesToTheOpenFriendAndNotAfterClosing) {
    twoFriends();
    openWith(zeynep());
    scene.events().textInput("nasılsın \"canım\"");
    scene.events().key(Key::Return);
    // Quotes in the typed text are escaped in the outgoing JSON, and the friend id is sent as a
    // number although it arrives as a string.
    EXPECT_EQ(count(R"({"fchat":"nasılsın \"canım\"","fid":12})"), 1);
    EXPECT_TRUE(window().text().empty()) << "shown once the server echoes it";
    EXPECT_EQ(input().text(), "");

    tap(*st().FChatScrollRect->child(3)->child(2));
    EXPECT_FALSE(st().FChatScrollRect->active());
    // Drops the line sent above, so that the empty check below speaks only of what is submitted
    // after closing.
    ws->clearSent();
    // The field is focused from code instead of by a tap; the submitted line must still go nowhere
    // because no friend is open.
    input().focus();
    scene.events().textInput("kimse");
    scene.events().key(Key::Return);
    EXPECT_TRUE(ws->sent().empty());
    receive(fc("selam", "12"));
    EXPECT_EQ(labelOf(badge(zeynep())), "1") << "the window is closed";
}

}  // namespace
}  // namespace okey::test
