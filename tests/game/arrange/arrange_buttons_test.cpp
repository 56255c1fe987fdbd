/*
 * Presses the two arranging buttons on a rack of known tiles and checks the result in two places:
 * the order of the ids in tilesObjArr, and the position of each tile's node. Each test seats the
 * player in a hand, and most then lay tiles with rackOf, which adds every tile to the scene and to
 * that list in step. The list is already in its new order when the press returns, while the tiles
 * take 0.4 s to slide, so positions are read only after time has been run on.
 */
#include <string>
#include <vector>

#include "platform/scene/canvas_group.h"
#include "tests/game/arrange/arrange_fixture.h"

namespace okey::test {
namespace {

using rules::bottomSlot;
using rules::topSlot;

class ArrangeButtons : public ArrangeTest {
  protected:
    // Reads the ids in list order, which need not be the order seen on screen while tiles slide.
    // Each handle is followed unchecked, so call it only while every listed tile is still in the
    // scene.
    std::vector<std::string> listedIds() {
        std::vector<std::string> ids;
        for (const NodeHandle& t : st().tilesObjArr) ids.push_back(t->get<StatusScript>()->uniq);
        return ids;
    }
};

std::vector<std::string> idTexts(std::initializer_list<int> ids) {
    std::vector<std::string> out;
    for (int id : ids) out.push_back(std::to_string(id));
    return out;
}

struct PressCase {
    int button;  // 0 runs, 1 pairs
    int tiles;
};

class SmallRack : public ArrangeButtons, public ::testing::WithParamInterface<PressCase> {};

TEST_P(SmallRack, NineTilesOrFewerOnlyPulseAndClickTenAreArranged) {
    const PressCase c = GetParam();
    seatedInHand();
    // Red in falling order: either arrangement would move every tile.
    std::vector<int> falling;
    // With ten tiles this gives ids 10, 9, ... 1, so tiles[0] is red 10 on the first top slot.
    for (int face = c.tiles; face >= 1; --face) falling.push_back(face);
    const std::vector<Node*> tiles = rackOf(falling);
    const std::vector<std::string> before = listedIds();

    press(dizButton(c.button));
    // 0.1 s catches the pulse half way; the further 0.4 s ends both the pulse and any slide, so
    // the positions below are final ones.
    run(0.1);
    EXPECT_NE(dizButton(c.button).localScale().x, 1) << "the press pulses";
    run(0.4);
    EXPECT_EQ(dizButton(c.button).localScale().x, 1);
    EXPECT_EQ(plays("Audio/snapp"), 1);
    if (c.tiles <= 9) {
        EXPECT_EQ(listedIds(), before) << "not even sorted";
        for (int k = 0; k < c.tiles; ++k) EXPECT_EQ(at(*tiles[k]), topSlot(k)) << k;
    } else {
        EXPECT_NE(listedIds(), before);
        // In text order "10" comes straight after "1" and before "2", so red 10 has to leave the
        // first slot under either button.
        EXPECT_NE(at(*tiles[0]), topSlot(0)) << "red 10 sorts after red 1";
    }
}

// Nine and ten lie on either side of the limit, and each button is tried with both.
INSTANTIATE_TEST_SUITE_P(BothButtons, SmallRack,
                         ::testing::Values(PressCase{0, 9}, PressCase{0, 10}, PressCase{1, 9},
                                           PressCase{1, 10}));

TEST_F(ArrangeButtons, NoClickWhileAnotherSoundPlays) {
    seatedInHand();
    rackOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Ten tiles are enough to be arranged, so it is the sound already playing, not a short rack,
    // that keeps the click away.
    audio.setPlaying(true);
    press(dizButton(0));
    press(dizButton(1));
    EXPECT_EQ(plays("Audio/snapp"), 0);
}

TEST_F(ArrangeButtons, RunsSortFacesAsTextAndSlideEachColourIntoItsRowInPointFourSeconds) {
    seatedInHand();
    // Red 2, 11, 1, 10 among blue 27..32 and the okey (yellow 1) with a fake okey standing for it.
    const std::vector<Node*> tiles = rackOf({2, 30, 11, 105, 28, 1, 31, 10, 27, 40, 29, 32});
    Node& red1 = *tiles[5];
    // Switched off here so that the check after the press proves the arrangement turns it on
    // again.
    tiles[5]->get<CanvasGroup>()->setBlocksRaycasts(false);

    press(dizButton(0));
    EXPECT_EQ(listedIds(), idTexts({1, 10, 11, 2, 27, 28, 29, 30, 31, 32, 105, 40}))
        << "faces compared as text; the fake okey carries the okey's face and keeps its place";
    EXPECT_TRUE(red1.get<CanvasGroup>()->blocksRaycasts());
    run(0.2);
    EXPECT_NE(at(red1), topSlot(0)) << "still sliding";
    // Red 1 starts on top column 5 and goes to column 0, so half way through it must already lie
    // left of where it began.
    EXPECT_LT(at(red1).x, topSlot(5).x);
    run(0.2);
    // Reds fill top columns 0 to 3 and blues bottom columns 0 to 5. Column 6 stays empty as the
    // gap between colours, so the yellow group starts at column 7.
    const std::vector<std::pair<int, Vec2>> laid = {
        {1, topSlot(0)},     {10, topSlot(1)},    {11, topSlot(2)},     {2, topSlot(3)},
        {27, bottomSlot(0)}, {28, bottomSlot(1)}, {29, bottomSlot(2)},  {30, bottomSlot(3)},
        {31, bottomSlot(4)}, {32, bottomSlot(5)}, {105, bottomSlot(7)}, {40, bottomSlot(8)}};
    for (const auto& [id, slot] : laid) {
        const Node* tile = st().istakaObj->find("Tile(" + std::to_string(id) + ")");
        ASSERT_NE(tile, nullptr) << id;
        EXPECT_EQ(at(*tile), slot) << "tile " << id << ", exactly on its slot";
    }
    EXPECT_EQ(st().col_red.size(), 4u);
    EXPECT_EQ(st().col_red[1].get(), tiles[7]) << "red 10 second";
    EXPECT_TRUE(st().col_bla.empty());
    EXPECT_EQ(st().col_blu.size(), 6u);
    // The fake okey counts as yellow, next to tile 40 itself.
    EXPECT_EQ(st().col_yel.size(), 2u);
}

TEST_F(ArrangeButtons, SevenRedAndSevenBlackPutTheLastBlackAtTheStartOfTheBottomRow) {
    seatedInHand();
    const std::vector<Node*> tiles = rackOf({20, 19, 18, 17, 16, 15, 14, 7, 6, 5, 4, 3, 2, 1});
    press(dizButton(0));
    run(0.4);
    // The rack was laid falling, so a red id f sits at index 14 - f and a black id f at 20 - f:
    // red 1 is tiles[13] and black 14 is tiles[6].
    for (int face = 1; face <= 7; ++face)
        EXPECT_EQ(at(*tiles[14 - face]), topSlot(face - 1)) << "red " << face;
    // Column 7 is the gap after the reds. Blacks 14 to 19 take columns 8 to 13, which leaves no
    // top column for 20.
    for (int face = 14; face <= 19; ++face)
        EXPECT_EQ(at(*tiles[20 - face]), topSlot(face - 6)) << "black " << face - 13;
    EXPECT_EQ(at(*tiles[0]), bottomSlot(0)) << "the seventh black";
}

TEST_F(ArrangeButtons, SevenPairsAlternateRowsAndTheSingleEndsTheBottomRow) {
    seatedInHand();
    // Faces 1..7 twice (second set first, so it leads each pair) and a lone blue 4 (face 30),
    // which sorts as text between the 3s and the 4s.
    std::vector<int> rack = {30};
    for (int face = 1; face <= 7; ++face) rack.push_back(face + 52);
    for (int face = 7; face >= 1; --face) rack.push_back(face);
    rackOf(rack);
    press(dizButton(1));
    run(0.2);
    EXPECT_NE(at(*st().istakaObj->find("Tile(30)")), bottomSlot(13)) << "still sliding";
    run(0.2);
    for (int k = 0; k < 7; ++k) {
        // Pair k starts at column k of its row: pair 0 takes top 0 and 1, pair 1 bottom 1 and 2,
        // pair 2 top 2 and 3. Two pairs in the same row therefore touch but do not overlap.
        const bool topRow = k % 2 == 0;
        const Node& first = *st().istakaObj->find("Tile(" + std::to_string(k + 53) + ")");
        const Node& second = *st().istakaObj->find("Tile(" + std::to_string(k + 1) + ")");
        EXPECT_EQ(at(first), topRow ? topSlot(k) : bottomSlot(k)) << "pair " << k;
        EXPECT_EQ(at(second), topRow ? topSlot(k + 1) : bottomSlot(k + 1)) << "pair " << k;
    }
    EXPECT_EQ(at(*st().istakaObj->find("Tile(30)")), bottomSlot(13));
}

// The deal slides each tile for 0.5 s; the arrangement's 0.4 s slides must not be overtaken.
TEST_F(ArrangeButtons, PressedWhileTheDealStillSlidesEveryTileEndsOnItsArrangedSlot) {
    seatedInHand();
    receive(R"({"hand":[14,15,16,17,18,19,20,1,2,3,4,5,6,7]})");
    run(0.05);
    press(dizButton(0));
    // Longer than both slides together, so a deal slide left running would have had time to pull
    // its tile off the arranged slot.
    run(1.0);
    for (int face = 1; face <= 7; ++face) {
        EXPECT_EQ(at(*st().istakaObj->find("Tile(" + std::to_string(face) + ")")),
                  topSlot(face - 1))
            << "red " << face;
    }
    EXPECT_EQ(at(*st().istakaObj->find("Tile(20)")), bottomSlot(0)) << "the seventh black";
}

TEST_F(ArrangeButtons, ATileGoneFromTheSceneIsDroppedFromTheRack) {
    seatedInHand();
    // Eleven tiles, so that ten remain once one is gone and the rack is still long enough to be
    // arranged.
    const std::vector<Node*> tiles = rackOf({9, 8, 7, 6, 5, 4, 3, 2, 1, 10, 11});
    scene.destroy(*tiles[0]);
    press(dizButton(0));
    run(0.4);
    EXPECT_EQ(listedIds(), idTexts({1, 10, 11, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(at(*tiles[8]), topSlot(0));
}

}  // namespace
}  // namespace okey::test
