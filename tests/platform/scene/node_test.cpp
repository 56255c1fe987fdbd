#include "platform/scene/node.h"

#include <gtest/gtest.h>

#include "platform/scene/scene.h"

namespace okey {
namespace {

TEST(NodeTest, Placeholder) {
    Scene scene;
    EXPECT_EQ(scene.root().childCount(), 0);
}

}  // namespace
}  // namespace okey
