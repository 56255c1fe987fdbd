/*
 * Follows gifts in both directions at a seated table. Going out, a tap on a seat's slot opens the
 * panel, a choice and a send button follow, and the tests read the messages sent. Coming in, a
 * gift message from the server puts a picture in the receiver's slot, charges a seated sender, and
 * writes a chat line and a notice. Each test starts with seated(), which also clears the sent
 * messages and played sounds, so that it counts only what it causes itself.
 */
#include <string>
#include <vector>

#include "platform/format/format_error.h"
#include "platform/scene/toggle.h"
#include "social/social.h"
#include "tests/game/social/social_fixture.h"
#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {
namespace {

// The own player Ayşe (uid 9001, 50.000 chips) at seat 1 of a table, Veli at seat 2 with 2.500.
class Gifts : public SocialTest {
  protected:
    // More players can be passed as ready JSON entries; they follow Ayşe and Veli in the list.
    // Seats that no entry names stay empty, and several tests depend on that.
    void seated(std::initializer_list<std::string> more = {}) {
        atTable();
        std::vector<std::string> list = {player(1, "Ayşe", "9001", "77", "50000"),
                                         player(2, "Veli", "501", "5", "2500")};
        list.insert(list.end(), more.begin(), more.end());
        std::string frame = R"({"oyuncu":[)";
        for (std::size_t i = 0; i < list.size(); ++i) frame += (i ? "," : "") + list[i];
        receive(frame + "]}");
        run(1);  // the seats have turned to their places
        ws->clearSent();
        audio.clearPlays();
    }

    GiftScript& gifts() { return game->social().gifts; }
    Node& panel() { return *st().VIREL->find("GiftPanel"); }
    Node& slot(int seat) { return *view(seat).child(3); }
    // Seats count from 1 and the array from 0. choice() below shifts gift ids in the same way, so
    // it has a node only for ids from 1 up.
    Node& view(int seat) { return *st().playersObjArr[seat - 1].get(); }
    Node& choice(int id) { return *panel().find("GiftToggleGroup")->child(id - 1); }
    // Button 1 sends to the seat that the panel was opened for, button 2 to all the occupied
    // seats.
    Node& sendButton(int which) { return *panel().child(2)->child(which); }
    std::string sprite(int seat) { return slot(seat).get<Image>()->sprite(); }
    Vec3 local(const Node& n) { return n.localPosition(); }
    std::string seatChips(int seat) { return labelOf(*view(seat).child(1)->child(2)); }
    std::string chipButton() { return labelOf(*st().ChipButton.get()); }
    std::string log() { return st().GameChatLorem->get<Label>()->text(); }
    // A gift line as the log holds it: names of players kept as text.
    static std::string line(std::string_view from, std::string_view to, std::string_view gift) {
        // Only the names of players are escaped; the name of the gift goes in as it is. No line
        // break is included, because its place depends on the kind of gift and the tests add it
        // themselves.
        return "<size=20>" + escapeRichText(from) + ", " + escapeRichText(to) + "'e " +
               std::string(gift) + " gönderdi.</size>";
    }
    static std::string selfLine(std::string_view who, std::string_view gift) {
        return "<size=20>" + escapeRichText(who) + " kendine " + std::string(gift) +
               " aldı.</size>";
    }
    // The sender is written as text because it may be a seat number or the name of a spectator.
    // The receiver is a bare number.
    std::string gift(int id, std::string_view from, int to) {
        return R"({"gift":")" + std::to_string(id) + R"(","gf":")" + std::string(from) +
               R"(","gt":)" + std::to_string(to) + "}";
    }
    // The panel opened from the slot of `seat`, at rest, gift `id` chosen.
    void choose(int seat, int id) {
        tap(slot(seat));
        run(0.4);
        tap(choice(id));
    }
};

// Where a slot lies when no gift is flying. It is a local position, while the start of a flight
// between seats is compared in world positions.
const Vec3 kRest{-122, -35, 0};

TEST_F(Gifts, SlotOpensThePanelForItsSeatAndTheChosenGiftGoesThere) {
    seated();
    tap(slot(3));
    EXPECT_TRUE(panel().active());
    // Nobody sits at seat 3 here: the panel takes the number of the slot whether or not the seat
    // is occupied.
    EXPECT_EQ(gifts().g_to, 3);
    run(0.4);
    tap(sendButton(1));
    EXPECT_TRUE(sent().empty()) << "no gift chosen yet";
    run(0.4);
    EXPECT_FALSE(panel().active());

    choose(3, 5);
    EXPECT_TRUE(choice(5).get<Toggle>()->isOn());
    tap(sendButton(1));
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"gift":5, "gt":3})"});
    run(0.4);
    EXPECT_FALSE(panel().active()) << "sending closes the panel";
}

TEST_F(Gifts, AnySlotClosesTheShownPanelButNotOneStillFadingIn) {
    seated();
    tap(slot(2));
    run(0.1);
    // Only 0.1 seconds have passed since the panel opened, so this tap must neither close it nor
    // change its seat. The same tap after the fade closes the panel.
    tap(slot(4));
    run(0.4);
    EXPECT_TRUE(panel().active()) << "a tap while it fades in changes nothing";
    tap(slot(4));
    run(0.3);
    EXPECT_FALSE(panel().active());
    tap(slot(1));
    EXPECT_EQ(gifts().g_to, 1) << "the slot that opens it names the seat";
}

TEST_F(Gifts, SendingClosesThePanelEvenWhileItStillFadesIn) {
    seated();
    tap(slot(2));
    run(0.1);
    tap(choice(1));
    tap(sendButton(1));
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"gift":1, "gt":2})"});
    run(0.25);
    EXPECT_FALSE(panel().active());
    tap(slot(2));
    run(0.4);
    // The panel was closed in the middle of its fade. The next opening must still end fully opaque
    // and at height 0, with nothing left over from the interrupted one.
    EXPECT_EQ(panel().get<CanvasGroup>()->alpha(), 1) << "and it opens as before";
    EXPECT_EQ(panel().localPosition().y, 0);
}

TEST_F(Gifts, ToAllGoesToEveryOccupiedSeatInOrder) {
    // With seats 1, 2 and 4 taken, a gift to all sends three messages. Seat 3 is skipped, and the
    // player's own seat is included even though the panel was opened from seat 2.
    seated({player(4, "Can", "502", "6", "900")});
    choose(2, 14);
    tap(sendButton(2));
    EXPECT_EQ(sent(), (std::vector<std::string>{R"({"gift":14, "gt":1})", R"({"gift":14, "gt":2})",
                                                R"({"gift":14, "gt":4})"}));
}

TEST_F(Gifts, CostAndNameAreReadFromTheChoices) {
    seated();
    // An id that is a number but has no choice costs 0 and is named "-". A leading plus is
    // accepted. 32767 is still read as a number while 40000 below throws, so an id has to fit a
    // signed 16-bit integer.
    const struct {
        const char* id;
        int cost;
        const char* name;
    } cases[] = {{"1", 100, "Çay"},  {"7", 1000, "Baklava"}, {"14", 25000, "Araba"},
                 {"0", 0, "-"},      {"15", 0, "-"},         {"-3", 0, "-"},
                 {"+5", 500, "Gül"}, {"32767", 0, "-"}};
    for (const auto& c : cases) {
        EXPECT_EQ(gifts().giftCost(c.id), c.cost) << c.id;
        EXPECT_EQ(gifts().giftString(c.id), c.name) << c.id;
    }
    // Either separator groups thousands on a label.
    choice(3).child(1)->get<Label>()->setText("1,000");
    EXPECT_EQ(gifts().giftCost("3"), 1000);
    choice(3).child(1)->get<Label>()->setText("12.500,00");
    EXPECT_EQ(gifts().giftCost("3"), 1250000) << "every separator goes, whatever it meant";
    for (const char* bad : {"", "x", "40000", "1.5"})
        EXPECT_THROW(gifts().giftCost(bad), fmt::FormatError) << bad;
}

TEST_F(Gifts, OwnGiftFliesFromTheOwnSlotAndTheOwnChipsDropEverywhere) {
    seated();
    // Read before the message arrives, because the receiver's picture has to start exactly here.
    const Vec3 from = slot(1).position();
    receive(gift(5, "1", 2));
    EXPECT_EQ(plays("Audio/gift"), 1);
    EXPECT_EQ(sprite(2), "art/gift_05");
    EXPECT_EQ(slot(2).position(), from) << "it starts at the sender's slot";
    run(0.5);
    EXPECT_NE(local(slot(2)), kRest) << "still in flight";
    run(0.6);
    EXPECT_EQ(local(slot(2)), kRest);
    // 50.000 less the 500 of gift 5 leaves 49.500. Labels show the amount with points, the scripts
    // hold plain digits, and all four places must agree.
    EXPECT_EQ(seatChips(1), "49.500");
    EXPECT_EQ(statusScriptOf(view(1)).chip, "49500");
    EXPECT_EQ(chipButton(), "49.500");
    EXPECT_EQ(st().ProfileObject->get<StatusScript>()->chip, "49500");
    EXPECT_EQ(seatChips(2), "2.500") << "the receiver gets nothing";
    EXPECT_EQ(log(), line("Ayşe", "Veli", "Gül"));
    EXPECT_EQ(topNotice(), "Ayşe, Veli'e Gül gönderdi.");
}

TEST_F(Gifts, AnotherSeatsGiftLowersOnlyHisChips) {
    seated();
    // A chat line comes first so that the log is not empty: only then does a gift between two
    // seats put a line break before its own line.
    receive(R"({"chat":[{"p":"2","name":"Veli","msg":"selam"}]})");
    receive(gift(9, "2", 1));
    // Gift 9 costs 2.000, which leaves 500 of Veli's 2.500.
    EXPECT_EQ(seatChips(2), "500");
    EXPECT_EQ(chipButton(), "50.000");
    EXPECT_EQ(sprite(1), "art/gift_09");
    const std::string lines = log();
    EXPECT_EQ(lines.substr(lines.find('\n')), "\n" + line("Veli", "Ayşe", "Nazar"));
}

// A gift to oneself writes its line with the break after it, not before.
TEST_F(Gifts, GiftToOneselfDropsIntoHisSlotAndEndsItsLineWithABreak) {
    seated();
    receive(gift(2, "2", 2));
    // A gift to oneself has no other slot to fly from, so it starts 125 above the resting place
    // and drops straight down.
    EXPECT_EQ(local(slot(2)), (Vec3{-122, 90, 0}));
    run(0.25);
    EXPECT_GT(local(slot(2)).y, kRest.y);
    run(0.3);
    EXPECT_EQ(local(slot(2)), kRest);
    EXPECT_EQ(seatChips(2), "2.300");
    EXPECT_EQ(log(), selfLine("Veli", "Kahve") + "\n");
    EXPECT_EQ(topNotice(), "Veli kendine Kahve aldı.");
    receive(gift(1, "1", 1));
    EXPECT_EQ(log(), selfLine("Veli", "Kahve") + "\n" + selfLine("Ayşe", "Çay") + "\n");
    EXPECT_EQ(chipButton(), "49.900");
    receive(gift(5, "1", 2));
    // The line of a gift to oneself ends with a break and the next line between two seats begins
    // with one, so two breaks meet here.
    EXPECT_EQ(log(), selfLine("Veli", "Kahve") + "\n" + selfLine("Ayşe", "Çay") + "\n\n" +
                         line("Ayşe", "Veli", "Gül"));
}

// Ids 0 and 15 have pictures but no choice; a gift without a sender is a spectator's with no name.
TEST_F(Gifts, GiftsWithoutAChoiceOrASenderAreShownFree) {
    seated();
    receive(gift(15, "1", 2));
    EXPECT_EQ(sprite(2), "art/icon_gift");
    EXPECT_EQ(seatChips(1), "50.000");
    EXPECT_EQ(topNotice(), "Ayşe, Veli'e - gönderdi.");
    receive(gift(0, "2", 2));
    EXPECT_EQ(topNotice(), "Veli kendine - aldı.");
    // Without "gf" the message counts as a spectator's with an empty name, so the notice begins
    // with the comma. An empty "gf" further down is accepted in the same way.
    receive(R"({"gift":"5","gt":1})");
    EXPECT_EQ(topNotice(), ", Ayşe'e Gül gönderdi.");
    EXPECT_EQ(sprite(1), "art/gift_05");
    EXPECT_EQ(chipButton(), "50.000");
    receive(R"({"gift":"3","gf":"","gt":2})");
    EXPECT_EQ(sprite(2), "art/gift_03");
    EXPECT_EQ(reports(), 0);
    EXPECT_EQ(plays("Audio/gift"), 4);
}

TEST_F(Gifts, SpectatorsGiftIsNamedAndCostsNoSeatAnything) {
    seated();
    // A sender that is not a number is taken as the name of a spectator. He has no slot, so the
    // picture drops from above as it does for a gift to oneself, and no chips change.
    receive(gift(5, "<b>Can</b>", 2));
    EXPECT_EQ(sprite(2), "art/gift_05");
    EXPECT_EQ(local(slot(2)), (Vec3{-122, 90, 0}));
    run(0.6);
    EXPECT_EQ(local(slot(2)), kRest);
    EXPECT_EQ(seatChips(1), "50.000");
    EXPECT_EQ(seatChips(2), "2.500");
    EXPECT_EQ(chipButton(), "50.000");
    EXPECT_EQ(shown(*st().GameChatLorem->get<Label>()), "<b>Can</b>, Veli'e Gül gönderdi.")
        << "a name shows as typed";
    EXPECT_EQ(topNotice(), "<b>Can</b>, Veli'e Gül gönderdi.");
}

TEST_F(Gifts, BadGiftsChangeNothingAndAreReported) {
    seated();
    // This count lies 8 above the least 64-bit value, so taking off the 500 of gift 5 would
    // overflow. The last frame must be refused for that.
    statusScriptOf(view(2)).chip = "-9223372036854775800";
    const char* frames[] = {
        R"({"gift":"16","gf":"1","gt":2})", R"({"gift":"-1","gf":"1","gt":2})",
        R"({"gift":"x","gf":"1","gt":2})",  R"({"gift":"5","gf":"1","gt":5})",
        R"({"gift":"5","gf":"1","gt":0})",  R"({"gift":"5","gf":"1"})",
        R"({"gift":"5","gf":"7","gt":2})",  R"({"gift":"5","gf":"-1","gt":2})",
        R"({"gift":"5","gf":"2","gt":1})",  // his chips would run below the least count
    };
    for (const char* frame : frames) receive(frame);
    // One report for each frame. Senders "7" and "-1" are numbers without a seat, so they are
    // refused and not shown as names. The checks below show that a refusal comes before the
    // picture, the log line and the sound.
    EXPECT_EQ(reports(), static_cast<int>(std::size(frames)));
    for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(sprite(seat), "art/icon_gift") << seat;
    EXPECT_EQ(log(), "");
    EXPECT_EQ(plays("Audio/gift"), 0);
    EXPECT_EQ(seatChips(1), "50.000");
}

TEST_F(Gifts, RefusalOfMoreGiftsIsANotice) {
    seated();
    receive(R"({"com":"gx"})");
    EXPECT_EQ(topNotice(), "Daha fazla hediye gönderemezsin.");
}

TEST_F(Gifts, SlotsForgetTheirGiftWhenTheSeatEmptiesOrATableIsOpened) {
    seated({player(3, "Can", "502", "6", "900")});
    receive(gift(3, "1", 2));
    receive(gift(4, "1", 3));
    receive(gift(6, "1", 1));
    // Veli leaves: his seat shows empty when the next list comes.
    receive(players({player(1, "Ayşe", "9001", "77", "48000"), player(3, "Can", "502")}));
    EXPECT_EQ(sprite(2), "art/gift_03") << "until a list finds the seat empty";
    receive(players({player(1, "Ayşe", "9001", "77", "48000"), player(3, "Can", "502")}));
    // The first list only took Veli out of his seat; the second finds it already empty and
    // restores the plain icon. Occupied seats keep their gifts through both lists.
    EXPECT_EQ(sprite(2), "art/icon_gift");
    EXPECT_EQ(sprite(3), "art/gift_04");
    EXPECT_EQ(sprite(1), "art/gift_06");
    receive(R"({"com":"cr"})");
    // A newly created table clears all four slots, including those of seats that were still
    // occupied.
    for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(sprite(seat), "art/icon_gift") << seat;
}

}  // namespace
}  // namespace okey::test
