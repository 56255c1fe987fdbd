/*
 * Puts tiles on the discard list and calls YerdekiTaslar directly, then compares the slots of the
 * opened-tiles panel with those tiles. Discard i belongs to slot i, and slots without a tile stay
 * hidden. Slots are reused from hand to hand, so the tests also cover what an earlier filling
 * leaves behind.
 */
#include <string>
#include <vector>

#include "platform/scene/label.h"
#include "tests/game/arrange/arrange_fixture.h"

namespace okey::test {
namespace {

class OpenedTiles : public ArrangeTest {
  protected:
    // A tile lying on a discard spot, in the order the discards came.
    Node& discarded(int tileId) {
        // All tiles may share one spot and position, because the slots follow the order of
        // endTilesArr.
        Node& tile = game->makeTile(tileId, *st().Put2.get(), {0, 0, 0});
        st().endTilesArr.push_back(tile.handle());
        return tile;
    }
    Node& slot(int i) { return *st().CiftGitContent->child(i); }
    bool faceShown(int i) { return slot(i).child(0)->active(); }
    const Label& number(Node& n) { return *n.getInChildren<Label>(); }
    int slots() { return st().CiftGitContent->childCount(); }
};

TEST_F(OpenedTiles, EachDiscardShowsInItsSlotAndTheOkeyHidesItsFaceMark) {
    seatedInHand();
    ASSERT_FALSE(slot(0).active()) << "all slots start hidden";
    Node& red5 = discarded(5);
    Node& black3 = discarded(16);
    Node& okey = discarded(92);  // yellow 1, the second set's
    Node& blue9 = discarded(35);

    game->YerdekiTaslar();
    const std::vector<Node*> tiles = {&red5, &black3, &okey, &blue9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(slot(i).active()) << i;
        EXPECT_EQ(number(slot(i)).text(), number(*tiles[i]).text()) << i;
        EXPECT_EQ(number(slot(i)).color(), number(*tiles[i]).color()) << i;
    }
    // Fixed values as well, since comparing slot with tile alone would also pass if both were
    // wrong alike.
    EXPECT_EQ(number(slot(0)).text(), "5");
    EXPECT_EQ(number(slot(0)).color(), st().colours.red);
    EXPECT_EQ(number(slot(2)).text(), "1") << "the okey as the tile shows it";
    EXPECT_TRUE(faceShown(0));
    EXPECT_FALSE(faceShown(2)) << "the okey";
    EXPECT_TRUE(faceShown(3));
    EXPECT_FALSE(slot(4).active());
}

// A slot that showed the okey once must not keep its look: the next hand's tile at that place
// shows as it is.
TEST_F(OpenedTiles, ASlotThatShowedTheOkeyShowsTheNextTileThereAsItIs) {
    seatedInHand();
    discarded(5);
    discarded(40);  // the okey
    game->YerdekiTaslar();
    ASSERT_FALSE(faceShown(1));

    // The new rack must empty the discard list too: only then does tile 20, the second discard
    // from here, land in slot 1 where the okey was.
    game->yeniStaka();
    EXPECT_FALSE(slot(0).active()) << "a new rack hides the slots";
    discarded(7);
    Node& black7 = discarded(20);
    game->YerdekiTaslar();
    EXPECT_TRUE(slot(1).active());
    EXPECT_TRUE(faceShown(1));
    EXPECT_EQ(number(slot(1)).text(), "7");
    EXPECT_EQ(number(slot(1)).color(), number(black7).color());
}

TEST_F(OpenedTiles, MoreDiscardsThanSlotsFillEverySlotAndAGoneTileIsSkipped) {
    seatedInHand();
    // Ids run from 1 to 39 and then start again at 1, which keeps the okey, tile 40, out of the
    // list.
    for (int i = 0; i < slots() + 2; ++i) discarded(1 + i % 39);
    scene.destroy(*st().endTilesArr[3].get());
    game->YerdekiTaslar();
    // The gone tile leaves its own slot hidden; the later tiles do not move up to fill it.
    for (int i = 0; i < slots(); ++i) EXPECT_EQ(slot(i).active(), i != 3) << i;
}

TEST_F(OpenedTiles, NoDiscardsNoSlots) {
    seatedInHand();
    game->YerdekiTaslar();
    EXPECT_FALSE(slot(0).active());
}

}  // namespace
}  // namespace okey::test
