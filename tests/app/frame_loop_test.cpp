#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "core/failure_text.h"
#include "tests/app/client_process.h"

// The frame loop guards each of its steps: whatever one throws is reported, and the rest of the
// frame (the other steps, the tweens, the drawing) still runs, frame after frame.
namespace okey::testing {
namespace {

TEST(FrameLoop, AStepThatThrowsIsReportedAndTheFrameGoesOn) {
    const std::string dir = freshTempDir("okey_frame_loop");
    // No layout there: the placeholder screen, without the game and its wiring.
    ::setenv("OKEY_ASSETS", dir.c_str(), 1);
    AppOptions options;
    options.headless = true;
    options.settingsDir = dir;
    Application app(options);
    ::unsetenv("OKEY_ASSETS");

    std::vector<std::string> reported;
    app.hooks().callbackFailed = [&](std::exception_ptr failure) {
        reported.push_back(failureText(failure));
    };
    int drains = 0;
    app.hooks().drainNetwork = [&] {
        if (++drains == 1) throw std::runtime_error("the network step went wrong");
    };
    Node& moved = app.scene().root().addChild("Moved");
    app.tweener().delayedCall(0, [] { throw std::logic_error("the delayed call went wrong"); });
    bool completed = false;
    app.tweener().localMove(moved, {50, 0, 0}, 0).onComplete([&] { completed = true; });

    const long long drawnBefore = app.framesDrawn();
    app.runFrame();
    app.runFrame();
    EXPECT_EQ(reported,
              (std::vector<std::string>{"std::runtime_error: the network step went wrong",
                                        "std::logic_error: the delayed call went wrong"}));
    EXPECT_EQ(drains, 2) << "the next frame ran its network step again";
    EXPECT_TRUE(completed) << "the tween beside the failing call completed";
    EXPECT_FLOAT_EQ(moved.localPosition().x, 50);
    EXPECT_GT(app.framesDrawn(), drawnBefore) << "the frame with the failures was drawn";
}

}  // namespace
}  // namespace okey::testing
