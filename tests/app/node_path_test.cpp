/*
 * Checks how a textual path is resolved to a node of a scene tree, and what the error says when it
 * cannot be. One fixture helper serves paths that should resolve, the other those that should
 * fail. Expected nodes are reached by child index, so the order in which the fixture adds children
 * matters.
 */
#include "app/automation/node_path.h"

#include <gtest/gtest.h>

#include "platform/scene/scene.h"

namespace okey::automation {
namespace {

// Canvas
//   Table
//     Seat, Seat, Seat           (three siblings of one name)
//       Seat[1] has Name
//     Put (2)
//   Lobby
//     Put (2)                    (the name also occurs elsewhere)
class NodePathTest : public ::testing::Test {
  protected:
    NodePathTest() {
        Node& table = scene.root().addChild("Table");
        for (int i = 0; i < 3; ++i) table.addChild("Seat");
        // The middle Seat gets the Name. Table's children end up as the Seats at 0 to 2 and Put
        // (2) at 3.
        table.child(1)->addChild("Name");
        table.addChild("Put (2)");
        scene.root().addChild("Lobby").addChild("Put (2)");
    }
    Node* resolved(std::string_view path) {
        auto r = resolveNodePath(scene.root(), path);
        if (auto* e = std::get_if<std::string>(&r)) ADD_FAILURE() << path << ": " << *e;
        return std::get_if<Node*>(&r) ? std::get<Node*>(r) : nullptr;
    }
    std::string failure(std::string_view path) {
        auto r = resolveNodePath(scene.root(), path);
        // A path that does resolve yields "resolved", which contains none of the fragments the
        // tests look for, so their checks fail.
        return std::get_if<std::string>(&r) ? std::get<std::string>(r) : "resolved";
    }
    Scene scene;
};

TEST_F(NodePathTest, FindsByUniqueNameAndChildSteps) {
    Node& table = *scene.root().child(0);
    EXPECT_EQ(resolved("Table"), &table);
    EXPECT_EQ(resolved("Name"), table.child(1)->child(0));
    EXPECT_EQ(resolved("Table/Seat[1]/Name"), table.child(1)->child(0));
    EXPECT_EQ(resolved("Table/Seat[2]"), table.child(2));
    EXPECT_EQ(resolved("Table/Put (2)"), table.child(3));
    EXPECT_EQ(resolved("Lobby/Put (2)"), scene.root().child(1)->child(0));
    // Only the first step searches the whole tree; "[i]" there counts in depth-first order.
    EXPECT_EQ(resolved("Put (2)[1]"), scene.root().child(1)->child(0));
}

TEST_F(NodePathTest, ExplainsWhatFailed) {
    EXPECT_NE(failure("Seat").find("ambiguous"), std::string::npos);
    EXPECT_NE(failure("Put (2)").find("ambiguous"), std::string::npos);
    EXPECT_NE(failure("Table/Seat").find("ambiguous"), std::string::npos);
    // Indexes count from 0, so three Seats end at Seat[2].
    EXPECT_NE(failure("Table/Seat[3]").find("no Seat[3]"), std::string::npos);
    EXPECT_NE(failure("Missing").find("no node named"), std::string::npos);
    // Name exists, but under a Seat: a later step looks at direct children only.
    EXPECT_NE(failure("Table/Name").find("under Table"), std::string::npos);
    // For malformed paths only the refusal is checked, not its wording.
    for (const char* bad :
         {"", "Table//Seat", "Table/", "/Table", "Table/Seat[x]", "Table/Seat[-1]", "[0]"})
        EXPECT_NE(failure(bad), "resolved") << bad;
}

}  // namespace
}  // namespace okey::automation
