/*
 * Drives the table chat from both ends: server frames go in through receive() and come out as log
 * lines, seat bubbles and sounds, while typing and taps go in through the scene and come out as
 * frames in ws->sent(). The fixture's accessors look nodes up by child position, so a change in
 * the scene layout shows up here first. Time moves when a test calls run(), which is why slides,
 * fades and cooldowns are read just before and just after a step. Tests of sending begin with
 * chatting(), those of receiving with atTable().
 */
#include <string>

#include "platform/json/json.h"
#include "platform/scene/event_system.h"
#include "platform/scene/scroll_view.h"
#include "tests/game/social/social_fixture.h"

namespace okey::test {
namespace {

class TableChatTest : public SocialTest {
  protected:
    Label& log() { return *st().GameChatLorem->get<Label>(); }
    // Seats count from 1 and the array from 0, so seat 0, the spectator's value, must not be
    // passed here.
    Node& bubble(int seat) { return *st().playersObjArr[seat - 1]->child(2); }
    float bubbleY(int seat) { return bubble(seat).localPosition().y; }
    float bubbleAlpha(int seat) { return bubble(seat).get<CanvasGroup>()->alpha(); }
    InputField& input() { return *st().chatInputField->get<InputField>(); }
    Node& canned(int i) { return *st().HazirMesajlar->child(i); }
    // The bar's horizontal scale is the cooldown's progress: 0 right after a tap, 1 when the
    // button can send again.
    float cooldown(int i) { return canned(i).child(0)->localScale().x; }
    int chatFrames() {
        int n = 0;
        // Adds one for each sent frame with this prefix. The match stops before the text, so typed
        // lines and canned messages are counted alike.
        for (const std::string& s : ws->sent()) n += s.starts_with(R"({"chat":)");
        return n;
    }
    // At the table with the chat panel open, as a player who chats has it.
    void chatting(bool keyboard = false) {
        // The half second lets the panel finish its slide before a test types or taps, and the
        // sounds played up to then are dropped.
        atTable(keyboard);
        game->ShowChatPanel();
        run(0.5);
        audio.clearPlays();
    }
    void type(std::string_view text) {
        // Focus comes first so that the typed text lands in the chat field.
        input().focus();
        scene.events().textInput(std::string(text));
    }
};

std::string chat(int p, std::string_view name, std::string_view msg) {
    // The parts are pasted in without JSON escaping, so a name or message holding a quote or a
    // backslash would make a broken frame. The seat travels as a quoted string.
    return R"({"chat":[{"p":")" + std::to_string(p) + R"(","name":")" + std::string(name) +
           R"(","msg":")" + std::string(msg) + R"("}]})";
}

std::string repeat(std::string_view unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += unit;
    return s;
}

// A log text to start from, and whether the next line should wipe it or be added below it.
struct CapCase {
    const char* what;
    std::string before;
    bool cleared;
};

class TableLogCap : public TableChatTest, public ::testing::WithParamInterface<CapCase> {};

// The cap counts the characters of the log as the screen's text does (UTF-16 units): a Turkish
// letter is two bytes but one character, a letter outside the basic plane two.
TEST_P(TableLogCap, LogHoldingMoreThanTenThousandCharactersStartsAfresh) {
    atTable();
    // The text is set directly, not built from received lines, so that its length is exact to the
    // character.
    log().setText(GetParam().before);
    receive(chat(1, "Ali", "selam"));
    const std::string line = "<size=21>[21:05]</size> <color=#61afef>";
    if (GetParam().cleared) {
        EXPECT_TRUE(log().text().starts_with(line)) << "no line break before the first line";
    } else {
        EXPECT_TRUE(log().text().starts_with(GetParam().before + "\n" + line));
    }
}

// The limit lies between 10000 and 10001. The Turkish text is 20000 bytes but 10000 units and
// stays; 5001 letters beyond the basic plane make 10002 units and are wiped, though there are far
// fewer than 10000 of them.
INSTANTIATE_TEST_SUITE_P(Sizes, TableLogCap,
                         ::testing::Values(CapCase{"ascii10000", repeat("a", 10000), false},
                                           CapCase{"ascii10001", repeat("a", 10001), true},
                                           CapCase{"turkish10000", repeat("ğ", 10000), false},
                                           CapCase{"beyondThePlane5001",
                                                   repeat("\xF0\x9F\x98\x80", 5001), true}),
                         [](const auto& info) { return info.param.what; });

TEST_F(TableChatTest, LinesCarryTheirStampAndTheSendersSeatColour) {
    atTable();
    // Seat 0 speaks in grey, seats 1 to 4 in their own colours, and 5 prints the message with no
    // name in front.
    const struct {
        int p;
        const char* line;
    } cases[] = {
        {0, "<color=#cccccc><noparse>Ali</noparse>:</color> <noparse>hey</noparse>"},
        {1, "<color=#61afef><noparse>Ali</noparse>:</color> <noparse>hey</noparse>"},
        {2, "<color=#98c379><noparse>Ali</noparse>:</color> <noparse>hey</noparse>"},
        {3, "<color=#FF6C6C><noparse>Ali</noparse>:</color> <noparse>hey</noparse>"},
        {4, "<color=#f4A520><noparse>Ali</noparse>:</color> <noparse>hey</noparse>"},
        {5, "<noparse>hey</noparse>"},
    };
    for (const auto& c : cases) {
        // Starting from an empty log keeps the comparison to a single line, with no line break
        // before it.
        log().setText("");
        receive(chat(c.p, "Ali", "hey"));
        EXPECT_EQ(log().text(), std::string("<size=21>[21:05]</size> ") + c.line) << c.p;
    }
    // Only seated senders get a bubble: seat 4's is the last shown.
    EXPECT_TRUE(bubble(4).active());
    EXPECT_EQ(labelOf(bubble(4)), "hey");
}

TEST_F(TableChatTest, MarkupInANameOrLineNeverStylesTheLog) {
    atTable();
    // Name and message both carry a closing noparse tag, which would end the log's own wrapper
    // early and let the markup after it take effect.
    receive(chat(2, "<b>Ali</noparse><color=#ff0000>", "<size=80>büyük</size></noparse>"));
    // The log goes through the rich text parser, because what counts is the styled result and not
    // the raw string. The joined runs must give back the sender's tags as plain letters, while the
    // stamp's own size tag is consumed.
    const std::vector<TextRun> runs = parseRichText(log().text(), {24, {}, false});
    std::string shownText;
    for (const TextRun& r : runs) {
        EXPECT_FALSE(r.bold) << r.text;
        EXPECT_NE(r.fontSize, 80) << r.text;
        shownText += r.text;
    }
    EXPECT_EQ(shownText,
              "[21:05] <b>Ali</noparse><color=#ff0000>: <size=80>büyük</size></noparse>");
    EXPECT_EQ(labelOf(bubble(2)), "<size=80>büyük</size></noparse>");
    EXPECT_FALSE(bubble(2).getInChildren<Label>()->richText());
}

TEST_F(TableChatTest, ChatSoundForOthersLinesOnlyAndNeverOverAnotherSound) {
    atTable();
    // This line and the next come from the same seat, so the seat number cannot be what marks a
    // line as the player's own.
    receive(chat(1, "Ayşe", "ben"));
    EXPECT_EQ(plays("Audio/chat"), 0) << "the own line";
    receive(chat(1, "Ali", "o"));
    EXPECT_EQ(plays("Audio/chat"), 1);
    // With another sound reported as playing, the count has to stay at 1 even though the line is
    // someone else's.
    audio.setPlaying(true);
    receive(chat(1, "Ali", "yine"));
    EXPECT_EQ(plays("Audio/chat"), 1);
}

TEST_F(TableChatTest, LogScrollsToItsLastLine) {
    atTable();
    // Forty lines are meant to overflow the view, so that staying at the end takes real scrolling.
    for (int i = 0; i < 40; ++i) receive(chat(0, "Ali", "satır " + std::to_string(i)));
    run(0.5);
    EXPECT_FLOAT_EQ(st().GChatScrollRect->get<ScrollView>()->verticalNormalizedPosition(), 0);
}

// The bubble's height at the moment the line arrives, and where it rests once the slide is over.
struct SlideCase {
    const char* what;
    int ownSeat;
    int sender;
    float from, to;
};

class BubbleSlide : public TableChatTest, public ::testing::WithParamInterface<SlideCase> {};

// Views stay where the layout put them: seat 1's at the bottom place.
TEST_P(BubbleSlide, RisesAtTheOwnSeatAndDropsAtOthers) {
    const SlideCase& c = GetParam();
    atTable();
    // The seat is changed after the table is laid out, so the bubbles keep their places and the
    // direction alone depends on it.
    st().seat = static_cast<std::uint8_t>(c.ownSeat);
    receive(chat(c.sender, "Ali", "selam"));
    EXPECT_FLOAT_EQ(bubbleY(c.sender), c.from);
    run(0.4);
    EXPECT_FLOAT_EQ(bubbleY(c.sender), c.to);
}

// The player's own bubble rises by 18, from 33 to 51. A spectator has seat 0 and no bubble of his
// own, so seat 1 at the bottom rises instead, and further, to 66. Other seats mirror that
// downwards, from -33 to -66.
INSTANTIATE_TEST_SUITE_P(Seats, BubbleSlide,
                         ::testing::Values(SlideCase{"ownSeat", 2, 2, 33, 51},
                                           SlideCase{"otherSeat", 1, 2, -33, -66},
                                           SlideCase{"spectatorBottomSeat", 0, 1, 33, 66},
                                           SlideCase{"spectatorOtherSeat", 0, 3, -33, -66}),
                         [](const auto& info) { return info.param.what; });

TEST_F(TableChatTest, SecondLineFromASeatRestartsItsFiveSeconds) {
    atTable();
    receive(chat(3, "Ali", "ilk"));
    receive(chat(4, "Veli", "öteki"));
    // The clock reads 3 s when seat 3 speaks again. At 5.5 s seat 4's first line is gone; at 7.9 s
    // seat 3's second line is 4.9 s old and still full; at 8.3 s it is 5.3 s old and gone.
    run(3);
    receive(chat(3, "Ali", "ikinci"));
    EXPECT_EQ(labelOf(bubble(3)), "ikinci");
    run(2.5);
    EXPECT_FLOAT_EQ(bubbleAlpha(4), 0) << "seat 4's line faded on its own time";
    EXPECT_FLOAT_EQ(bubbleAlpha(3), 1);
    run(2.4);
    EXPECT_FLOAT_EQ(bubbleAlpha(3), 1) << "still inside 5 s of the second line";
    run(0.4);
    EXPECT_FLOAT_EQ(bubbleAlpha(3), 0);
}

TEST_F(TableChatTest, BubbleWidthFollowsItsText) {
    atTable();
    receive(chat(2, "Ali", "kısa"));
    const float shortWidth = bubble(2).size().x;
    receive(chat(2, "Ali", "epey uzun bir satır bu"));
    EXPECT_GT(bubble(2).size().x, shortWidth);
    // The bubble is the label's preferred width plus a fixed 30 for its margins.
    EXPECT_FLOAT_EQ(bubble(2).size().x, bubble(2).getInChildren<Label>()->preferredWidth() + 30);
}

TEST_F(TableChatTest, BadSeatFailsTheFrameAndLeavesTheLog) {
    atTable();
    log().setText("eski");
    // A seat below zero and an empty chat list each count as one report, and neither may touch the
    // text already in the log.
    receive(chat(-1, "Ali", "x"));
    receive(R"({"chat":[]})");
    EXPECT_EQ(log().text(), "eski");
    EXPECT_EQ(reports(), 2);
}

TEST_F(TableChatTest, ReturnOrKeypadEnterSendsTheLineAndEscapeDoesNot) {
    chatting();
    type("Merhaba \"dostlar\"");
    scene.events().key(Key::Escape);
    EXPECT_EQ(chatFrames(), 0);
    EXPECT_EQ(input().text(), "Merhaba \"dostlar\"");

    // The field is focused again after Escape, which kept the text, so Return sends the same line.
    input().focus();
    scene.events().key(Key::Return);
    ASSERT_EQ(chatFrames(), 1);
    // The frame is parsed before comparing because the quotes in the line are escaped on the wire.
    const json::Document sent = json::Document::parse(ws->sent().back());
    EXPECT_EQ(sent.root().text("chat"), "Merhaba \"dostlar\"");
    EXPECT_EQ(input().text(), "");
    EXPECT_TRUE(input().isFocused()) << "ready for the next line";

    scene.events().key(Key::KeypadEnter);
    EXPECT_EQ(chatFrames(), 1) << "an empty field sends nothing";
    type("ikinci");
    scene.events().key(Key::KeypadEnter);
    EXPECT_EQ(chatFrames(), 2);
}

TEST_F(TableChatTest, ConfirmedTouchKeyboardSendsItsTextOnce) {
    chatting(true);
    type("selam");
    tap(*st().chatInputField.get());
    ASSERT_EQ(touch.openCount(), 1);
    EXPECT_EQ(touch.last()->text(), "selam") << "the keyboard opens on the field's text";
    // Marks the keyboard as confirmed by the user. Field and keyboard now hold the same text, and
    // the Return that follows must not send it twice.
    touch.last()->m_done = true;
    scene.events().key(Key::Return);
    ASSERT_EQ(chatFrames(), 1);
    EXPECT_EQ(ws->sent().back(), R"({"chat":"selam"})");

    // The confirmed keyboard was used: the next line goes out as typed, once.
    scene.events().textInput("yeni");
    scene.events().key(Key::Return);
    EXPECT_EQ(chatFrames(), 2);
    EXPECT_EQ(ws->sent().back(), R"({"chat":"yeni"})");
}

TEST_F(TableChatTest, CannedMessageWaitsForItsOwnCooldownBar) {
    chatting();
    const std::string first = labelOf(canned(0));
    tap(canned(0));
    // The second tap falls into the cooldown the first one started, so a single frame goes out.
    tap(canned(0));
    EXPECT_EQ(chatFrames(), 1);
    EXPECT_EQ(ws->sent().back(), R"({"chat":")" + first + R"("})");
    EXPECT_FLOAT_EQ(cooldown(0), 0);

    tap(canned(1));
    EXPECT_EQ(chatFrames(), 2) << "each button cools down on its own";

    // Half the bar after 7.5 s means a cooldown of 15 s. The tap at half way is refused without
    // starting the bar over, and 7.6 s more brings it to 15.1 s, just past the end.
    run(7.5);
    EXPECT_NEAR(cooldown(0), 0.5f, 0.01f);
    tap(canned(0));
    EXPECT_EQ(chatFrames(), 2);
    run(7.6);
    EXPECT_FLOAT_EQ(cooldown(0), 1);
    tap(canned(0));
    EXPECT_EQ(chatFrames(), 3);
}

class Congratulation : public TableChatTest, public ::testing::WithParamInterface<int> {};

TEST_P(Congratulation, GoesOutOnlyWithSomeoneToCongratulate) {
    const int players = GetParam();
    atTable();
    st().playerLen = static_cast<std::uint8_t>(players);
    st().istakaMiniObj->setActive(true);
    tap(*st().istakaMiniObj->child(0));
    // The spaces inside the braces belong to the frame as sent. Alone at the table nothing is
    // sent, yet the small rack still closes and the tap still sounds.
    EXPECT_EQ(count(R"({"chat": "Tebrikler" })"), players >= 2 ? 1 : 0);
    EXPECT_FALSE(st().istakaMiniObj->active());
    EXPECT_EQ(plays("Audio/snapp"), 1);
}

INSTANTIATE_TEST_SUITE_P(Players, Congratulation, ::testing::Values(1, 2));

TEST_F(TableChatTest, PanelOpensWithItsInputAndClosesDownwards) {
    atTable();
    Node& panel = *st().ChatPanel.get();
    tap(*st().ButtonChatPanel.get());
    EXPECT_TRUE(panel.active());
    // Read before any time has passed, this is where the slide starts.
    EXPECT_FLOAT_EQ(panel.localPosition().y, 560);
    EXPECT_EQ(plays("Audio/snapp"), 1);
    EXPECT_TRUE(input().isInteractable());
    EXPECT_TRUE(input().isFocused()) << "no touch keyboard: the field takes the keys";
    run(0.5);
    EXPECT_FLOAT_EQ(panel.localPosition().y, 0);
    EXPECT_FLOAT_EQ(panel.get<CanvasGroup>()->alpha(), 1);

    tap(*st().ButtonChatPanel.get());
    EXPECT_FALSE(input().interactable());
    EXPECT_TRUE(panel.active()) << "until its slide is done";
    run(0.3);
    // Closing ends at 300, not at the 560 it opened from, and the panel is switched off when it
    // gets there.
    EXPECT_FLOAT_EQ(panel.localPosition().y, 300);
    EXPECT_FALSE(panel.active());
}

TEST_F(TableChatTest, ServerRefusalsAreNoticesOnly) {
    atTable();
    receive(R"({"com":"msx"})");
    EXPECT_EQ(sideNotice(), "Bu masada sohbet kapatıldı.");
    receive(R"({"com":"mso"})");
    EXPECT_EQ(topNotice(), "Bu özelliği masa sahibi kullanabilir.");
}

}  // namespace
}  // namespace okey::test
