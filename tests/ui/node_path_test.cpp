/*
 * Looks up nodes in a small tree built by hand, so no layout file is read. The fixture is
 * constructed anew for each test, which gives each its own tree. One test feeds findByPath good
 * and malformed paths, and the other checks the exact text that requireNode and requireComponent
 * throw.
 */
#include "ui/node_path.h"

#include <gtest/gtest.h>

#include "platform/scene/button.h"
#include "platform/scene/scene.h"

namespace okey::ui {
namespace {

class NodePath : public ::testing::Test {
  protected:
    NodePath() {
        // The numbered steps in the tests rely on the order of these calls: Card becomes child 0,
        // ReconnectButton child 1 and Spinner child 2.
        Node& panel = m_scene.root().addChild("DisconPanel");
        panel.addChild("Card").addChild("Message");
        panel.addChild("ReconnectButton").add<Button>();
        panel.addChild("Spinner");
    }
    Node& root() { return m_scene.root(); }
    Scene m_scene;
};

TEST_F(NodePath, StepsByNameChildIndexAndParent) {
    struct Case {
        const char* path;
        const char* expected;  // name of the node found, or nullptr for none
    };
    // "DisconPanel/#2/../#0" goes to Spinner, back up to the panel, then down to Card. "#3" is one
    // past the last child.
    const Case cases[] = {
        {"DisconPanel", "DisconPanel"},
        {"DisconPanel/Card/Message", "Message"},
        {"DisconPanel/#1", "ReconnectButton"},
        {"DisconPanel/#0/#0", "Message"},
        {"DisconPanel/#2/../#0", "Card"},
        {"DisconPanel/./Spinner", "Spinner"},
        {"", "Canvas"},
        {"DisconPanel/#3", nullptr},
        {"DisconPanel/#-1", nullptr},
        {"DisconPanel/#1x", nullptr},
        {"DisconPanel/#", nullptr},
        {"Message", nullptr},  // a path goes through children, it does not search
        {"..", nullptr},
    };
    for (const Case& c : cases) {
        Node* n = findByPath(root(), c.path);
        if (!c.expected) {
            EXPECT_EQ(n, nullptr) << c.path;
        } else {
            ASSERT_NE(n, nullptr) << c.path;
            EXPECT_EQ(n->name(), c.expected) << c.path;
        }
    }
}

TEST_F(NodePath, BindingFailuresNameThePath) {
    EXPECT_EQ(&requireComponent<Button>(root(), "DisconPanel/#1", "Button"),
              root().findPath("DisconPanel/ReconnectButton")->get<Button>());
    try {
        requireNode(root(), "DisconPanel/#7");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the layout has no node at 'DisconPanel/#7'");
    }
    try {
        // Child 2 is Spinner, which exists without a Button, so the node lookup succeeds and the
        // component check throws.
        requireComponent<Button>(root(), "DisconPanel/#2", "Button");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the layout's node at 'DisconPanel/#2' has no Button");
    }
}

}  // namespace
}  // namespace okey::ui
