#include <optional>
#include <string>
#include <vector>

#include "tests/game/arrange/arrange_fixture.h"

namespace okey::test {
namespace {

using rules::bottomSlot;
using rules::topSlot;

struct HandCase {
    const char* name;
    bool bottomRow;
    Vec2 droppedAt;  // where the dragged tile 42 lies while the groups are read
    bool ial;
    bool iat;
    std::optional<std::string> sent;
};

class DeclaredHand : public ArrangeTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(DeclaredHand, TheRackIsReadIntoGroupsAsLaidOut) {
    const HandCase c = GetParam();
    seatedInHand();
    // Listed out of order: the declaration sorts the rack by x and stores it back.
    if (c.bottomRow) {
        for (int k : {2, 0, 3, 1}) onRack(30 + k, bottomSlot(k));
    }
    onRack(21, topSlot(5));
    onRack(42, c.droppedAt);
    onRack(5, topSlot(0));
    onRack(7, topSlot(2));
    onRack(20, topSlot(4));
    onRack(6, topSlot(1));
    st().ial = c.ial;
    st().iat = c.iat;

    game->CheckForhand(42);
    if (c.sent) {
        EXPECT_EQ(sent(), std::vector<std::string>{*c.sent});
    } else {
        EXPECT_TRUE(sent().empty());
    }
    float x = -1e9f;
    for (const NodeHandle& tile : st().tilesObjArr) {
        EXPECT_GE(tile->localPosition().x, x) << "stored back in x order";
        x = tile->localPosition().x;
    }
}

constexpr Vec2 kOffTheRows{300, 250};

INSTANTIATE_TEST_SUITE_P(
    Layouts, DeclaredHand,
    ::testing::Values(
        HandCase{"BothRows", true, kOffTheRows, true, false,
                 R"({"hand":[[5,6,7],[20,21],[30,31,32,33]],"b":42})"},
        HandCase{"NoBottomTiles", false, kOffTheRows, false, true,
                 R"({"hand":[[5,6,7],[20,21]],"b":42})"},
        // The dropped tile lies in the top band at column 3, which joins the two top runs.
        HandCase{"DroppedIntoTheGap",
                 false,
                 {-280, 75},
                 true,
                 true,
                 R"({"hand":[[5,6,7,42,20,21]],"b":42})"},
        HandCase{"NotThisPlayersTurn", true, kOffTheRows, false, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace okey::test
