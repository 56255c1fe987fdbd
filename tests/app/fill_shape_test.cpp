/*
 * Compares the outlines fillShape gives for a partly filled box with corner lists worked out by
 * hand, for bars and for pies. The order of the points counts as well as their places.
 */
#include "app/render/fill_shape.h"

#include <gtest/gtest.h>

namespace okey {
namespace {

void expectShape(const std::vector<Vec2>& got, const std::vector<Vec2>& want, const char* what) {
    // Ends this helper on a different count, so the loop cannot index past the shorter list.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << what << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << what << " point " << i;
    }
}

TEST(FillShape, BarsAndPies) {
    const Rect r{{-100, -50}, {100, 50}};
    // The box is 200 wide, so a quarter reaches from -100 to -100 + 0.25 * 200 = -50.
    expectShape(fillShape(r, FillMethod::Horizontal, 0, true, 0.25f),
                {{-100, -50}, {-50, -50}, {-50, 50}, {-100, 50}}, "left quarter");
    expectShape(fillShape(r, FillMethod::Horizontal, 1, true, 0.5f),
                {{0, -50}, {100, -50}, {100, 50}, {0, 50}}, "right half");
    expectShape(fillShape(r, FillMethod::Vertical, 1, true, 0.5f),
                {{-100, 0}, {100, 0}, {100, 50}, {-100, 50}}, "top half");
    // 45° clockwise from the top meets the top edge at x = 50 (the corner is further round).
    expectShape(fillShape(r, FillMethod::Radial360, 2, true, 0.125f), {{0, 0}, {0, 50}, {50, 50}},
                "an eighth from the top");
    // A pie lists the centre, the starting point, the corners it passes and the end point.
    expectShape(fillShape(r, FillMethod::Radial360, 2, true, 0.25f),
                {{0, 0}, {0, 50}, {100, 50}, {100, 0}}, "a quarter from the top, clockwise");
    expectShape(fillShape(r, FillMethod::Radial360, 0, false, 0.5f),
                {{0, 0}, {0, -50}, {100, -50}, {100, 50}, {0, 50}},
                "half from the bottom, counter-clockwise");
    // Nothing filled gives no points.
    EXPECT_TRUE(fillShape(r, FillMethod::Radial360, 2, true, 0).empty());
    EXPECT_EQ(fillShape(r, FillMethod::Radial360, 2, true, 1).size(), 4u);  // the whole box
}

}  // namespace
}  // namespace okey
