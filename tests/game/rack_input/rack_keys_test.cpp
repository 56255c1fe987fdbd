/*
 * Plays a table hand by key presses and checks the rack's layout, the messages sent and the
 * notices shown. Tests start with dealt(), which seats the player, builds the key handler, deals
 * fourteen tiles and has the neighbour pass tile 40; key() then gives the handler one press and
 * runs a frame. The handler's own per-frame step hangs on the fixture's afterMessages hook, so it
 * runs after the messages and before fixed steps and tweens. Server answers are fed in as literal
 * frames, and the sent list is cleared between steps so that a comparison sees only the newest
 * messages.
 */
#include "table/rack_input/rack_keys.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "table/rack_input/rack_tile.h"
#include "tests/game/rack_input/rack_fixture.h"

namespace okey::test {
namespace {

using rules::bottom;
using rules::top;
using Sent = std::vector<std::string>;

// A hand played from the keyboard: tiles 20..33 dealt, the neighbour at seat 2 passes tile 40.
class RackKeysTest : public RackTest {
  protected:
    // `landed`: the neighbour's discard has come to rest on Put (1); else it is still flying in.
    void dealt(bool landed = true) {
        seated();
        // Built before the hook is set, because the hook dereferences it in every later frame. The
        // frames inside seated() run with the hook still empty, which the fixture skips.
        keys.emplace(*game, scene);
        afterMessages = [this] { keys->frame(); };
        receive(R"({"hand":[20,21,22,23,24,25,26,27,28,29,30,31,32,33]})");
        frames(0.6);
        receive(R"({"tile":"40","f":"2","t":"1"})");
        // At 30 frames a second 0.3 s is nine frames, enough for the tile to land; 0.0 runs none
        // and leaves it at the start of its flight.
        frames(landed ? 0.3 : 0.0);
        ASSERT_TRUE(st().ial);
        ws->clearSent();
    }
    void key(Key k, bool shift = false) {
        keys->handle({k, {.shift = shift}});
        frame();
    }
    // 0 stands for no choice; the tiles in these tests are numbered from 20, so it cannot be
    // mistaken for one.
    int chosenId() { return keys->chosen() ? rack_input::tileIdOf(*keys->chosen()) : 0; }
    Node& mark() { return *scene.root().find("RackFocus"); }
    // Two tiles on one slot collapse into a single element, so a set as large as the tile list
    // proves that no slot is shared.
    std::set<std::pair<float, float>> places() {
        std::set<std::pair<float, float>> out;
        for (const NodeHandle& h : st().tilesObjArr) out.insert({at(*h.get()).x, at(*h.get()).y});
        return out;
    }
    Node& rackTile(int id) {
        for (const NodeHandle& h : st().tilesObjArr)
            if (rack_input::tileIdOf(*h.get()) == id) return *h.get();
        throw std::logic_error("no tile " + std::to_string(id) + " on the rack");
    }

    // Empty until dealt() fills it; key() and the hook use it unchecked, so dealt() has to come
    // first.
    std::optional<RackKeys> keys;
};

TEST_F(RackKeysTest, ArrowsChooseATileAndTheFrameFollowsIt) {
    dealt();
    EXPECT_FALSE(mark().active()) << "no frame until a key chooses";
    key(Key::Right);
    Node* first = keys->chosen();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->localPosition().y, top);
    // The first press picks the leftmost tile of the top row: no other tile there has a smaller x.
    for (const NodeHandle& h : st().tilesObjArr)
        if (h->localPosition().y == top) {
            EXPECT_GE(h->localPosition().x, first->localPosition().x);
        }
    EXPECT_TRUE(mark().active());
    EXPECT_EQ(mark().position(), first->position());
    key(Key::Right);
    EXPECT_GT(keys->chosen()->localPosition().x, first->localPosition().x);
    key(Key::Left);
    EXPECT_EQ(keys->chosen(), first);
    key(Key::Left);
    EXPECT_EQ(keys->chosen()->localPosition().y, bottom) << "round to the last tile";
    key(Key::Up);
    EXPECT_EQ(keys->chosen()->localPosition().y, top);
}

// Shift and an arrow move the tile as a drag onto the next slot does: the tiles make room, and
// every tile still has a slot of its own.
TEST_F(RackKeysTest, ShiftArrowsMoveTheChosenTileAlongTheRackAndToTheOtherRow) {
    dealt();
    key(Key::Right);
    Node& tile = *keys->chosen();
    // A copy, since `tile` is a reference and its position changes with the move.
    const Vec2 from = at(tile);
    key(Key::Right, true);
    frames(0.3);
    EXPECT_EQ(at(tile), (Vec2{from.x + rules::tspace, from.y}));
    EXPECT_EQ(places().size(), st().tilesObjArr.size());
    key(Key::Down, true);
    frames(0.3);
    EXPECT_EQ(at(tile).y, bottom);
    EXPECT_EQ(places().size(), st().tilesObjArr.size());
    EXPECT_EQ(keys->chosen(), &tile) << "the moved tile stays chosen";
    EXPECT_TRUE(sent().empty()) << "the rack is the player's own";
}

TEST_F(RackKeysTest, SpaceDrawsTheTileGoesToTheFirstFreeSlotAndReturnDiscardsIt) {
    dealt();
    // Read before the draw, because the arriving tile fills this slot and the answer would then be
    // another one.
    const Vec2 free = game->PullNull2();
    key(Key::Space);
    keys->handle({Key::Space, {}, true});  // held down: still one draw
    EXPECT_EQ(sent(), (Sent{R"({"tile":-2})"}));
    receive(R"({"pull":"50","f":"1"})");
    frame();
    frames(0.3);
    EXPECT_EQ(at(rackTile(50)), free);
    EXPECT_EQ(rackTile(50).name(), "Tile(50)");
    EXPECT_EQ(chosenId(), 50);
    ws->clearSent();
    key(Key::Return);
    EXPECT_EQ(sent(), (Sent{R"({"tile":50})"}));
    // The server's echo of the discard from seat 1 to seat 2; it is what sets lastThrowTile back
    // to 0.
    receive(R"({"tile":"50","f":"1","t":"2"})");
    frames(0.5);
    EXPECT_EQ(st().lastThrowTile, 0) << "confirmed";
    EXPECT_FALSE(mark().active()) << "the discarded tile is no longer the rack's";
}

TEST_F(RackKeysTest, ATakesTheNeighboursDiscardAndItCannotGoStraightBack) {
    dealt();
    const Vec2 free = game->PullNull2();
    key(Key::A);
    EXPECT_EQ(sent(), (Sent{R"({"tile":-1})"}));
    frames(0.3);
    EXPECT_EQ(at(rackTile(40)), free);
    EXPECT_EQ(chosenId(), 40);
    ws->clearSent();
    // The tile just taken is still the chosen one, so this tries to discard it: nothing is sent,
    // and within 0.4 s it is back in its slot.
    key(Key::Return);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(topNotice(), "Gelen taşı bu şekilde atamazsınız.");
    frames(0.4);
    EXPECT_EQ(at(rackTile(40)), free) << "back where it was";
    key(Key::Left);
    // The neighbouring tile depends on how the hand was laid out, so its number is read here,
    // before the discard, and not written into the test.
    const int other = chosenId();
    key(Key::Return);
    EXPECT_EQ(sent(), (Sent{R"({"tile":)" + std::to_string(other) + "}"}));
}

// A quick player takes the discard before it has landed: its flight ends at once, and no part of
// it pulls the tile back off the rack.
TEST_F(RackKeysTest, ADiscardStillFlyingInIsTakenOntoTheRackAllTheSame) {
    dealt(false);
    const Vec2 free = game->PullNull2();
    key(Key::A);
    EXPECT_EQ(sent(), (Sent{R"({"tile":-1})"}));
    // Longer than the 0.3 s a landing takes in dealt(), so a leftover part of the flight would
    // have moved the tile by now.
    frames(0.5);
    EXPECT_EQ(at(rackTile(40)), free);
}

TEST_F(RackKeysTest, DiscardingBeforeDrawingIsRefusedAsWithThePointer) {
    dealt();
    key(Key::Right);
    Node& tile = *keys->chosen();
    const Vec2 home = at(tile);
    key(Key::Return);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(topNotice(), "Taş almanız gerekiyor.");
    frames(0.4);
    EXPECT_EQ(at(tile), home);
    key(Key::A);
    key(Key::A);
    EXPECT_EQ(sent(), (Sent{R"({"tile":-1})"})) << "one take; the discard beneath is not his";
}

TEST_F(RackKeysTest, GPutsTheChosenTileOnTheIndicatorAndTheHandIsChecked) {
    dealt();
    // Taking tile 40 first brings the hand to fifteen tiles, so the turn has reached the point
    // where one may be put down.
    key(Key::A);
    frames(0.3);
    ws->clearSent();
    key(Key::Right);
    Node& tile = *keys->chosen();
    const Vec2 home = at(tile);
    key(Key::G);
    frames(0.3);
    EXPECT_EQ(at(tile), home) << "a hand that is no finished hand leaves the tile on the rack";
}

TEST_F(RackKeysTest, TheArrangementAndChatKeysPressTheirButtons) {
    dealt();
    key(Key::T);
    frames(0.4);
    EXPECT_TRUE(st().ChatPanel->active());
    key(Key::T);
    frames(0.4);
    // Taken before either key: S is checked only for keeping one slot per tile, and the change of
    // layout is judged after both S and C.
    const auto before = places();
    key(Key::S);
    frames(0.5);
    EXPECT_EQ(places().size(), st().tilesObjArr.size());
    key(Key::C);
    frames(0.5);
    EXPECT_EQ(places().size(), st().tilesObjArr.size());
    EXPECT_NE(places(), before) << "arranged";
}

TEST_F(RackKeysTest, KeysDoNothingAwayFromTheTable) {
    dealt();
    game->secondScene();
    st().VIREL->setActive(false);
    // Called directly, not through key(), because the return value matters: false says that the
    // key was not used.
    EXPECT_FALSE(keys->handle({Key::Space, {}}));
    EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace okey::test
