/*
 * Checks the finish solver against the declaration rules, in both directions. Hand-written racks,
 * a table of tricky hands and seeded random racks go through findFinish, and a layout it returns
 * is fed to checkDeclaration, so a finish counts only if a player's own declaration of it would be
 * accepted. Racks hold fifteen tiles: fourteen in groups and one put down to finish. Random hands
 * built to be finishable catch finishes the solver misses, while purely random racks catch
 * finishes it invents. Two last tests cover the bot's choice of what to discard and what to take.
 */
#include "server/game/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "server/game/bot.h"
#include "server/game/declaration.h"
#include "server/game/shuffle.h"
#include "tests/server/tile_ids.h"

namespace okey::server {
namespace {

using namespace test_tiles;
// Also the face handed to findFinish and checkDeclaration, so both copies, tile 5 and tile 57 (5 +
// 52), are wild in the tests that use it.
constexpr Face kOkey = 5;  // red 5 is wild

// Flattens a laid-out hand into the plain rack the solver receives, with the finishing tile first.
// The grouping is lost on purpose: only the tiles are passed on, so the solver has to rebuild the
// melds.
std::vector<TileId> withFinishing(const std::vector<std::vector<TileId>>& groups,
                                  TileId finishing) {
    std::vector<TileId> rack{finishing};
    for (const auto& g : groups) rack.insert(rack.end(), g.begin(), g.end());
    return rack;
}

// Whatever the solver lays out must pass the same check a person's declaration goes through.
void expectAcceptedFinish(const std::vector<TileId>& rack) {
    // The ASSERT below leaves only this helper, not the calling test, so one unsolved rack does
    // not stop the racks after it. It also keeps the next line from reading an empty optional.
    auto finish = findFinish(rack, kOkey);
    ASSERT_TRUE(finish.has_value());
    EXPECT_EQ(checkDeclaration(finish->arrangement.groups, finish->finishing, rack, kOkey).verdict,
              DeclarationVerdict::valid);
}

// The first rack sorts into K 1-2-3, B 12-13-1, four 8s and Y 2-3-4-5, which is 3 + 3 + 4 + 4 = 14
// tiles, and leaves R(11) to put down. In the second, R(5) serves as K(2) and tile 57 as the third
// 9.
TEST(Solver, FindsFinishedRacks) {
    // Shuffled order on purpose: the solver must find the melds itself.
    expectAcceptedFinish({Y(4), K(3), B(13), R(8), K(1), Y(2), B(12), K(8), Y(8), B(1), Y(3), B(8),
                          K(2), Y(5), R(11)});
    // Two okeys filling a run and a set.
    expectAcceptedFinish({K(1), R(5), K(3), R(9), 57, B(9), Y(10), Y(11), Y(12), Y(13), B(2), B(3),
                          B(4), B(5), R(13)});
    // Seven pairs.
    expectAcceptedFinish({K(1), K(1) + 52, B(9), B(9) + 52, Y(3), Y(3) + 52, R(2), R(2) + 52, Y(13),
                          Y(13) + 52, K(7), K(7) + 52, B(11), B(11) + 52, R(12)});
}

// The fourteen other tiles already meld without the okey, so the solver has a real choice: it
// could put down Y(5) and let the okey end the yellow run in its place. That finish is valid too,
// so checking validity alone would not catch a wrong preference.
TEST(Solver, PrefersFinishingWithTheOkey) {
    // Both R11 and the okey could be put down; the okey pays double.
    const auto rack = withFinishing({{K(1), K(2), K(3)},
                                     {B(12), B(13), B(1)},
                                     {R(8), K(8), Y(8), B(8)},
                                     {Y(2), Y(3), Y(4), Y(5)}},
                                    R(5));
    auto finish = findFinish(rack, kOkey);
    ASSERT_TRUE(finish.has_value());
    EXPECT_EQ(finish->finishing, R(5));
}

// K 1-2-4 and Y 2-3-4-6 each have a gap and the rack holds no okey to fill one. A single tile can
// be put down, which is not enough to clear up both groups.
TEST(Solver, RefusesUnfinishedRacks) {
    EXPECT_FALSE(findFinish({K(1), K(2), K(4), B(12), B(13), B(1), R(8), K(8), Y(8), B(8), Y(2),
                             Y(3), Y(4), Y(6), R(11)},
                            kOkey));
}

// The hands where the rules are easy to get wrong, each laid out as a person would declare it.
// The solver and the rule set that checks declarations must agree on every one: a refused hand
// is one no layout finishes, so the solver must find nothing either.
struct AgreementCase {
    // Shown by PrintTo when a case fails, so it should name the rule under test.
    const char* what;
    Face okey;
    // Fourteen tiles as a person would lay them out. The rules judge this layout as it stands,
    // while the solver gets the same tiles without it.
    std::vector<std::vector<TileId>> groups;
    TileId finishing;
    // False means the verdict must be exactly notFinished. A case refused for another reason, such
    // as tiles that don't match the rack, fails the test instead of passing by accident.
    bool finished;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// AgreementCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << c.what;
}

class Agreement : public testing::TestWithParam<AgreementCase> {};

// Asks the rules about the hand-made layout first, then the solver about the loose tiles. The
// solver may group them differently or put down another tile, so the layouts are not compared,
// only the verdict and the kind of finish.
TEST_P(Agreement, SolverAndRulesAgree) {
    const auto& c = GetParam();
    const auto rack = withFinishing(c.groups, c.finishing);
    const auto declared = checkDeclaration(c.groups, c.finishing, rack, c.okey);
    EXPECT_EQ(declared.verdict,
              c.finished ? DeclarationVerdict::valid : DeclarationVerdict::notFinished);
    const auto finish = findFinish(rack, c.okey);
    ASSERT_EQ(finish.has_value(), c.finished);
    // A refused hand has nothing more to compare, and finish must not be dereferenced below.
    if (!finish) return;
    const auto found =
        checkDeclaration(finish->arrangement.groups, finish->finishing, rack, c.okey);
    EXPECT_EQ(found.verdict, DeclarationVerdict::valid);
    EXPECT_EQ(found.kind, declared.kind);
    // The kind the solver reports for itself must match too, not only the one the rules work out
    // from its groups.
    EXPECT_EQ(finish->arrangement.kind, declared.kind);
}

// The two copies of the 52 faces take ids 1 to 104, so the fakes are 105 and 106. They are not
// wild: each stands for the okey's own face and nothing else.
constexpr TileId kFake = 105;
constexpr TileId kFake2 = 106;
constexpr Face kBlack13 = K(13);  // indicator black 12: the okey and the fakes are black 13s
constexpr Face kRed1 = R(1);      // indicator red 13: the okey and the fakes are red 1s

// Each case lays out fourteen tiles and a finishing tile. To add a refused hand, make sure no
// regrouping and no other finishing tile completes it, since the solver tries the loose tiles. In
// the first refused case K(4), kFake, K(6) fails because the fake is red 5, not black 5. Among the
// seven pairs, the okey R(5) pairs with K(12) and the two fakes pair with each other.
INSTANTIATE_TEST_SUITE_P(
    Hands, Agreement,
    testing::Values(AgreementCase{"runs and sets",
                                  kOkey,
                                  {{K(1), K(2), K(3)},
                                   {B(12), B(13), B(1)},
                                   {R(8), K(8), Y(8), B(8)},
                                   {Y(2), Y(3), Y(4), Y(5)}},
                                  R(11),
                                  true},
                    AgreementCase{"12-13-1 and 11-12-13-1",
                                  kOkey,
                                  {{B(12), B(13), B(1)},
                                   {K(11), K(12), K(13), K(1)},
                                   {R(8), K(8), Y(8), B(8)},
                                   {Y(2), Y(3), Y(4)}},
                                  R(11),
                                  true},
                    AgreementCase{"okeys fill a gap in a run and a place in a set",
                                  kOkey,
                                  {{K(1), R(5), K(3)},
                                   {R(9), R(5) + 52, B(9)},
                                   {Y(10), Y(11), Y(12), Y(13)},
                                   {B(2), B(3), B(4), B(5)}},
                                  R(13),
                                  true},
                    AgreementCase{"an okey as the 1 after 13",
                                  kOkey,
                                  {{Y(12), Y(13), R(5)},
                                   {K(6), K(7), K(8)},
                                   {R(9), K(9), B(9), Y(9)},
                                   {B(1), B(2), B(3), B(4)}},
                                  R(11),
                                  true},
                    AgreementCase{"an okey as the 13 of 12-13-1 while the 13 sits in a set",
                                  kOkey,
                                  {{K(12), R(5), K(1)},
                                   {K(13), B(13), Y(13)},
                                   {R(1), R(2), R(3), R(4)},
                                   {B(6), B(7), B(8), B(9)}},
                                  Y(6),
                                  true},
                    AgreementCase{"fake okeys stand for red 5 in a run and a set",
                                  kOkey,
                                  {{R(4), kFake, R(6)},
                                   {kFake2, K(5), B(5)},
                                   {Y(7), Y(8), Y(9), Y(10)},
                                   {K(10), K(11), K(12), K(13)}},
                                  B(1),
                                  true},
                    AgreementCase{"a fake okey as the 13 of 11-12-13-1",
                                  kBlack13,
                                  {{K(11), K(12), kFake, K(1)},
                                   {R(1), R(2), R(3)},
                                   {B(7), Y(7), R(7)},
                                   {Y(9), Y(10), Y(11), Y(12)}},
                                  B(2),
                                  true},
                    AgreementCase{
                        "when the okey is a 1, the fakes close 12-13-1 and join a set of 1s",
                        kRed1,
                        {{R(12), R(13), kFake},
                         {kFake2, K(1), B(1)},
                         {K(5), K(6), K(7), K(8)},
                         {Y(2), Y(3), Y(4), Y(5)}},
                        B(9),
                        true},
                    AgreementCase{"seven pairs, an okey and the two fakes among them",
                                  kOkey,
                                  {{K(1), K(1) + 52},
                                   {B(9), B(9) + 52},
                                   {Y(3), Y(3) + 52},
                                   {R(5), K(12)},
                                   {kFake, kFake2},
                                   {R(2), R(2) + 52},
                                   {Y(13), Y(13) + 52}},
                                  R(11),
                                  true},
                    AgreementCase{"a fake okey is no okey in another colour",
                                  kOkey,
                                  {{K(4), kFake, K(6)},
                                   {B(1), B(2), B(3), B(4)},
                                   {Y(7), Y(8), Y(9), Y(10)},
                                   {R(11), K(11), B(11)}},
                                  R(12),
                                  false},
                    AgreementCase{"nothing follows the 1 of 12-13-1",
                                  kOkey,
                                  {{B(13), B(1), B(2)},
                                   {K(4), K(5), K(6), K(7)},
                                   {Y(7), Y(8), Y(9), Y(10)},
                                   {R(9), K(9), B(9)}},
                                  Y(1),
                                  false},
                    AgreementCase{"a set holds each colour once",
                                  kOkey,
                                  {{R(7), K(7), K(7) + 52},
                                   {B(1), B(2), B(3)},
                                   {Y(10), Y(11), Y(12), Y(13)},
                                   {R(10), K(10), B(10), Y(10) + 52}},
                                  B(12),
                                  false},
                    AgreementCase{"six pairs and two odd tiles",
                                  kOkey,
                                  {{K(1), K(1) + 52},
                                   {B(9), B(9) + 52},
                                   {Y(3), Y(3) + 52},
                                   {R(2), R(2) + 52},
                                   {Y(13), Y(13) + 52},
                                   {K(7), K(7) + 52},
                                   {B(4), Y(6)}},
                                  R(11),
                                  false}));

// Guards against false finishes only: a rack without a finish passes unchecked. The fixed seed
// gives the same 300 racks on each run, so a failure can be repeated.
TEST(Solver, RandomRacksNeverGiveARefusedHand) {
    TileShuffler shuffler(42);
    for (int round = 0; round < 300; ++round) {
        auto tiles = shuffler.shuffled();
        std::vector<TileId> rack(tiles.begin(), tiles.begin() + 15);
        // The remainder is 0 to 51, so adding 1 gives an indicator face from 1 to 52.
        const Face okey = okeyFaceFor(1 + static_cast<int>(shuffler.next() % 52));
        if (auto finish = findFinish(rack, okey)) {
            EXPECT_EQ(
                checkDeclaration(finish->arrangement.groups, finish->finishing, rack, okey).verdict,
                DeclarationVerdict::valid);
        }
    }
}

// Deals a finished hand at random: melds of free tiles, some tiles swapped for okeys, and a
// fifteenth tile. The solver must find a finish for every one of them.
std::optional<std::vector<TileId>> randomFinishedRack(TileShuffler& random, Face okey) {
    // Indexed directly by tile id, 1 to 106. Slot 0 stays unused because 0 means no tile.
    std::vector<bool> taken(107, false);
    // Hands out the first free copy of a face, then the second, and 0 when neither is left. Wild
    // copies are skipped, so with okey 5 a meld that needs red 5 gets 0 and the whole draw is
    // given up.
    auto takeFace = [&](Face face) -> TileId {
        for (TileId id : {face, face + 52}) {
            if (!taken[static_cast<size_t>(id)] && !roleOf(id, okey).wild) {
                taken[static_cast<size_t>(id)] = true;
                return id;
            }
        }
        return 0;
    };
    std::vector<TileId> rack;
    while (rack.size() < 14) {
        const size_t room = 14 - rack.size();
        if (room < 3) return std::nullopt;
        std::vector<TileId> meld;
        const int number = 1 + static_cast<int>(random.next() % 13);
        const auto colour = static_cast<Colour>(random.next() % 4);
        if (random.next() % 2 == 0) {
            // Three to five tiles, cut down to the places left in the fourteen.
            const size_t length = std::min<size_t>(room, 3 + random.next() % 3);
            for (size_t k = 0; k < length; ++k) {
                const int n = number + static_cast<int>(k);
                // Number 14 is the 1 that closes a run after 13, and nothing may follow it. A run
                // from 12 with length 5 becomes 12, 13, 1 and stops; one from 13 gets only 13 and
                // 1 and is rejected below.
                if (n > 14) break;
                meld.push_back(takeFace(faceOf(colour, n == 14 ? 1 : n)));
            }
            if (meld.size() < 3) return std::nullopt;
        } else {
            const size_t size = std::min<size_t>(room, 3 + random.next() % 2);
            for (size_t c = 0; c < size; ++c) {
                // Stepping through the colours modulo 4 keeps them distinct: starting at 3, a set
                // of three takes colours 3, 0 and 1.
                meld.push_back(takeFace(
                    faceOf(static_cast<Colour>((static_cast<int>(colour) + c) % 4), number)));
            }
        }
        if (std::find(meld.begin(), meld.end(), 0) != meld.end()) return std::nullopt;
        // One or two places left over could never hold a meld. After melds of 5 and 5 there are 4
        // places, so a run of 3 would strand one and the draw is dropped.
        if (room - meld.size() != 0 && room - meld.size() < 3) return std::nullopt;
        rack.insert(rack.end(), meld.begin(), meld.end());
    }
    // Up to two tiles become the real okeys, which stand for anything.
    const size_t wilds = random.next() % 3;
    const TileId okeys[2] = {okey, okey + 52};
    // Both okeys may land on the same place, in which case the second overwrites the first and the
    // rack holds one. The hand stays finishable either way, because an okey can stand for the tile
    // it replaced.
    for (size_t w = 0; w < wilds; ++w) rack[random.next() % rack.size()] = okeys[w];
    TileId extra = 0;
    // Starts at a random id and walks upward, wrapping from 106 to 1, until a tile is free. The
    // walk ends because at most fourteen ids are taken and two more can be okeys in the rack.
    for (TileId id = 1 + static_cast<TileId>(random.next() % 106); extra == 0; id = id % 106 + 1) {
        // Okeys are never marked as taken, so the rack has to be searched as well or the same okey
        // could be dealt twice. A tile replaced by an okey stays taken and does not come back as
        // the extra.
        if (!taken[static_cast<size_t>(id)] &&
            std::find(rack.begin(), rack.end(), id) == rack.end()) {
            extra = id;
        }
    }
    rack.push_back(extra);
    return rack;
}

// Counts only the draws that gave a hand, so 400 racks are really solved however many are given
// up. The fixed seed makes the rack number in a failure message enough to find it again.
TEST(Solver, FindsEveryRandomFinishedHand) {
    TileShuffler random(2024);
    int checked = 0;
    while (checked < 400) {
        const Face okey = okeyFaceFor(1 + static_cast<int>(random.next() % 52));
        auto rack = randomFinishedRack(random, okey);
        if (!rack) continue;
        ++checked;
        auto finish = findFinish(*rack, okey);
        ASSERT_TRUE(finish.has_value()) << "rack " << checked;
        EXPECT_EQ(
            checkDeclaration(finish->arrangement.groups, finish->finishing, *rack, okey).verdict,
            DeclarationVerdict::valid);
    }
}

// K 1-2-3 and the three 7s are complete melds, so none of their six tiles may go. Which of the
// loose tiles is discarded is left open, so the bot's scoring can change without breaking this.
TEST(Bot, KeepsUsefulTilesAndOkeys) {
    const std::vector<TileId> rack = {R(5),  K(1), K(2),  K(3),  B(7), Y(7), R(7), K(11),
                                      Y(12), B(4), B(13), R(13), Y(9), K(9), R(1)};
    const TileId discard = bot::chooseDiscard(rack, kOkey);
    EXPECT_NE(discard, R(5)) << "never the okey";
    EXPECT_TRUE(std::find(rack.begin(), rack.end(), discard) != rack.end());
    for (TileId kept : {K(1), K(2), K(3), B(7), Y(7), R(7)}) EXPECT_NE(discard, kept);
}

// Thirteen tiles are in melds and R(11) is spare. The second copy of Y(5) stretches Y 2-3-4 to
// four tiles, making fourteen, and R(11) can be put down. K(12) completes nothing and must be
// left.
TEST(Bot, TakesADiscardThatFinishesOrIsTheOkey) {
    const std::vector<TileId> fourteen = {K(1), K(2), K(3), B(12), B(13), B(1), R(8),
                                          K(8), Y(8), B(8), Y(2),  Y(3),  Y(4), R(11)};
    EXPECT_TRUE(bot::shouldTake(fourteen, Y(5) + 52, kOkey));
    EXPECT_TRUE(bot::shouldTake(fourteen, R(5), kOkey));
    EXPECT_FALSE(bot::shouldTake(fourteen, K(12), kOkey));
}

}  // namespace
}  // namespace okey::server
