#include <string>
#include <vector>

#include "platform/scene/graphic.h"
#include "tests/ui/real_layout.h"

namespace okey::ui::testing {
namespace {

class ScrollLists : public RealLayout {};

void scrollViews(Node& n, std::vector<Node*>& out) {
    if (n.get<ScrollView>()) out.push_back(&n);
    for (const auto& child : n.children()) scrollViews(*child, out);
}

// The wheel goes to the scroll view above whatever the pointer is over: each list catches the
// pointer over its whole rectangle, between and below its rows too, and not only where a row is.
TEST_F(ScrollLists, EveryListCatchesThePointerOverItsWholeRectangle) {
    std::vector<Node*> views;
    scrollViews(root(), views);
    ASSERT_GE(views.size(), 11u);
    for (Node* view : views) {
        const Graphic* g = view->get<Graphic>();
        EXPECT_TRUE(g && g->raycastTarget()) << view->name();
    }
}

}  // namespace
}  // namespace okey::ui::testing
