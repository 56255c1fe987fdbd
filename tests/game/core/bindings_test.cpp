/*
 * Checks the table that ties controller fields to layout paths against the real layout. bindNodes
 * walks that table, fills a FunctionsState and returns the rows whose nodes are still pending, but
 * throws LayoutBindingError when a required node is absent or lacks a component. The tests cover
 * the complete layout, layouts with a node removed or replaced, the path syntax by itself, and a
 * longer run of the controller while some nodes are pending.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/controller/node_bindings.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {
namespace {

using Bindings = ControllerTest;

// A path without a slash comes back whole: rfind gives npos, and npos + 1 wraps to 0.
// "SettingPanel/ButtonSet/#4" gives "#4".
std::string_view lastStep(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}

// The discard spots keep the names the drag logic tests ("Put (2)"), not their fields' names.
std::string_view layoutNameOf(std::string_view field) {
    // The size check makes field[3] valid. "Put2" gives spot 1 and so "Put (2)"; any other last
    // character falls through to the field's own name. The names are static because the returned
    // view must outlive the call.
    if (field.size() == 4 && field.starts_with("Put")) {
        static const std::string names[] = {"Put (1)", "Put (2)", "Put (3)", "Put (4)"};
        const int spot = field[3] - '1';
        if (spot >= 0 && spot < 4) return names[spot];
    }
    return field;
}

TEST_F(Bindings, RealLayoutHoldsEveryRequiredNodeAndListsOnlyPendingOnes) {
    FunctionsState state;
    const std::vector<std::string> pending = bindNodes(scene.root(), state);
    std::set<std::string> pendingRows;
    for (const NodeBinding& b : nodeBindings()) {
        Node* n = resolveLayoutPath(scene.root(), b.path);
        const std::string where = std::string(b.field) + " (" + std::string(b.path) + ")";
        if (b.presence == Presence::InLayout) {
            EXPECT_NE(n, nullptr) << where;
        } else {
            // A pending row fails as soon as its node exists, which forces the row to be marked as
            // laid out.
            EXPECT_EQ(n, nullptr) << where << " is laid out: the code may count on it";
        }
        if (!n) {
            pendingRows.insert(where);
            continue;
        }
        std::string_view last = lastStep(b.path);
        // A step such as "#4" holds a position and no name to compare, while "*" only marks a
        // search among descendants and is cut off first.
        if (b.slot && !last.starts_with('#')) {
            if (last.starts_with('*')) last.remove_prefix(1);
            EXPECT_EQ(last, layoutNameOf(b.field))
                << "a bound node carries its field's name: " << where;
        }
        if (b.slot) {
            EXPECT_EQ(b.slot(state).get(), n) << where;
        }
    }
    // Both sides write a row as "field (path)", so this text must keep the format bindNodes uses.
    // Sets are compared because the order does not matter.
    EXPECT_EQ(std::set<std::string>(pending.begin(), pending.end()), pendingRows);
}

TEST_F(Bindings, EveryFieldIsBoundByOneRow) {
    std::set<std::string_view> fields;
    for (const NodeBinding& b : nodeBindings())
        EXPECT_TRUE(fields.insert(b.field).second) << "twice: " << b.field;
}

struct MissingCase {
    const char* path;     // removed from the real layout
    const char* message;  // what the failure names
};

class BindingsMissing : public Bindings, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(BindingsMissing, RequiredNodeFailsLoudlyNamingItsPath) {
    scene.destroy(*resolveLayoutPath(scene.root(), GetParam().path));
    FunctionsState state;
    try {
        bindNodes(scene.root(), state);
        // Reached only if nothing was thrown; an exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "bound without " << GetParam().path;
    } catch (const LayoutBindingError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// No child may follow a node removed by its index, as a later sibling could take over the number.
// ButtonSet has no #5, so nothing can replace its #4.
INSTANTIATE_TEST_SUITE_P(
    Paths, BindingsMissing,
    ::testing::Values(MissingCase{"DisconPanel", "the layout lacks DisconPanel (DisconPanel)"},
                      MissingCase{"LOGINSCREEN/LoginLoading", "LOGINSCREEN/LoginLoading"},
                      MissingCase{"SettingPanel/ButtonSet/#4", "SettingPanel/ButtonSet/#4"},
                      MissingCase{"DisconPanel/#2", "DisconPanel/#2"}));

TEST_F(Bindings, NodeWithoutWhatTheCodeNeedsFails) {
    // The laid-out panel gives way to one without the canvas group it fades on.
    scene.destroy(*resolveLayoutPath(scene.root(), "*StatsPanel"));
    // The replacement has the same name, so the path still resolves and the failure can come only
    // from the missing canvas group.
    scene.root().findPath("LOBBYSCREEN")->addChild("StatsPanel");
    FunctionsState state;
    EXPECT_THROW(
        {
            try {
                bindNodes(scene.root(), state);
            } catch (const LayoutBindingError& e) {
                EXPECT_NE(std::string(e.what()).find("StatsPanel"), std::string::npos);
                EXPECT_NE(std::string(e.what()).find("canvas group"), std::string::npos);
                // Thrown on so that EXPECT_THROW still sees it after the message has been checked.
                throw;
            }
        },
        LayoutBindingError);
}

TEST_F(Bindings, PathsStepByNameChildIndexAndDescendant) {
    Node& root = scene.root();
    EXPECT_EQ(resolveLayoutPath(root, "SettingPanel/ButtonSet/#1"),
              root.findPath("SettingPanel/ButtonSet/QuitButton"));
    EXPECT_EQ(resolveLayoutPath(root, "*QuitButton"),
              root.findPath("SettingPanel/ButtonSet/QuitButton"));
    // An index past the end, a negative one and one with trailing text all give null, and a step
    // that finds nothing ends the whole path.
    EXPECT_EQ(resolveLayoutPath(root, "SettingPanel/ButtonSet/#5"), nullptr);
    EXPECT_EQ(resolveLayoutPath(root, "SettingPanel/ButtonSet/#-1"), nullptr);
    EXPECT_EQ(resolveLayoutPath(root, "SettingPanel/ButtonSet/#1x"), nullptr);
    EXPECT_EQ(resolveLayoutPath(root, "*NoSuchNode/#0"), nullptr);
}

// The program on the layout as it stands: what is not laid out yet is skipped, never a crash.
TEST_F(Bindings, ControllerRunsOnTheRealLayoutWithPendingNodesAbsent) {
    device.m_platformKind = PlatformKind::Android;
    started();
    // Some nodes must still be pending, or the run below would not exercise the skipping.
    EXPECT_FALSE(game->notInLayoutYet().empty());
    goOnline();
    run(2);
    ASSERT_TRUE(st().virelReady);
    st().playerLen = 3;
    st().seat = 1;
    for (int second = 0; second < 60; ++second) stepAt(second);
    game->secondScene();
    game->thirdScene();
    st().playing = true;
    game->frame(true);
    game->firstScene();
    game->frame(true);
    // frame(true) ran once during play and once back on the first scene, yet only one quit request
    // may come out of the two.
    EXPECT_EQ(device.m_quitRequests, 1);
}

}  // namespace
}  // namespace okey::test
