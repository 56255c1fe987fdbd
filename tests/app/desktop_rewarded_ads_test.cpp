/*
 * Plays the desktop adverts through on a simulated clock: an advert is loaded, shown on a card of
 * the real layout, counted down and closed by a pointer press. The handlers write each event into
 * a list, and the tests compare that list and the card's state after moving the time. Loading and
 * the countdown both advance through the shared tweener, so nothing sleeps.
 */
#include "app/desktop_rewarded_ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/controller/node_bindings.h"
#include "platform/scene/label.h"
#include "ui/layout_loader.h"

namespace okey {
namespace {

// The stand-in on the real layout, its advert's events written down in order.
class DesktopAdverts : public ::testing::Test {
  protected:
    DesktopAdverts() {
        ui::Layout::load(scene, "main.yaml", {.assetDir = OKEY_SOURCE_DIR "/assets"});
        service = std::make_unique<DesktopRewardedAds>(scene, tweener);
        advert = service->create("unit");
        advert->setHandlers({
            .loaded = [this] { events.push_back("loaded"); },
            .failedToLoad = [this](const std::string& m) { events.push_back("failedToLoad " + m); },
            .opening = [this] { events.push_back("opening"); },
            .failedToShow = [this](const std::string&) { events.push_back("failedToShow"); },
            .earnedReward = [this] { events.push_back("earnedReward"); },
            .closed = [this] { events.push_back("closed"); },
        });
    }
    // Both go while the event list still exists. It is declared after them, so without these
    // resets it would be destroyed first, and a handler called during their destruction would
    // write into a dead list.
    ~DesktopAdverts() override {
        advert.reset();
        service.reset();
    }

    void wait(double seconds) { tweener.update(seconds, seconds); }
    Node& card() { return *resolveLayoutPath(scene.root(), "AdvertCard"); }
    std::string countdown() {
        return resolveLayoutPath(scene.root(), "AdvertCard/*Countdown")->get<Label>()->text();
    }
    // Presses and releases at the button's own position through the scene's event system, so the
    // button must really be reachable there.
    void pressClose() {
        const Vec3 p = resolveLayoutPath(scene.root(), "AdvertCard/CloseButton")->position();
        scene.events().pointerDown({p.x, p.y}, 1);
        scene.events().pointerUp({p.x, p.y});
    }
    // Loaded and on the card.
    void showing() {
        // Leaves the countdown at its start and drops "loaded" and "opening", so a test's list
        // holds just what follows.
        advert->load({});
        wait(DesktopRewardedAds::kLoadSeconds);
        advert->show();
        events.clear();
    }

    Scene scene;
    Tweener tweener;
    std::unique_ptr<DesktopRewardedAds> service;
    std::unique_ptr<RewardedAd> advert;
    std::vector<std::string> events;
};

// Showing too early reports a failure and leaves the card hidden, yet the same advert can still be
// loaded and shown afterwards.
TEST_F(DesktopAdverts, LoadsAfterAMomentAndIsShownOnlyThen) {
    advert->show();
    EXPECT_EQ(events, std::vector<std::string>{"failedToShow"});
    EXPECT_FALSE(card().active());
    advert->load({});
    wait(DesktopRewardedAds::kLoadSeconds - 0.1);
    EXPECT_FALSE(advert->isLoaded());
    wait(0.1);
    EXPECT_TRUE(advert->isLoaded());
    advert->show();
    EXPECT_TRUE(card().active());
    EXPECT_EQ(events, (std::vector<std::string>{"failedToShow", "loaded", "opening"}));
    EXPECT_FALSE(advert->isLoaded()) << "an advert is seen once";
}

TEST_F(DesktopAdverts, WatchedToTheEndItEarnsTheRewardAndWaitsToBeClosed) {
    showing();
    EXPECT_EQ(countdown(), "Ödülün için 5 saniye");
    // The remaining seconds are rounded up: after 2.5 of 5 seconds, 2.5 are left and the label
    // says 3.
    wait(2.5);
    EXPECT_EQ(countdown(), "Ödülün için 3 saniye");
    EXPECT_TRUE(events.empty());
    wait(2.5);
    EXPECT_EQ(events, std::vector<std::string>{"earnedReward"});
    EXPECT_TRUE(card().active());
    pressClose();
    EXPECT_FALSE(card().active());
    EXPECT_EQ(events, (std::vector<std::string>{"earnedReward", "closed"}));
}

TEST_F(DesktopAdverts, ClosedEarlyItEarnsNothing) {
    showing();
    // A tenth of a second short of the reward. The long wait after closing shows that the
    // countdown does not run on behind the hidden card.
    wait(4.9);
    pressClose();
    wait(10);
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    EXPECT_FALSE(card().active());
}

TEST_F(DesktopAdverts, TheCardOutlivesAnAdvertTheGameDroppedAndTellsItNothing) {
    showing();
    advert.reset();
    // Longer than the 5 second countdown, so the reward would have fallen due; the dropped
    // advert's handlers must stay silent then and at the close.
    wait(6);
    EXPECT_TRUE(card().active());
    pressClose();
    EXPECT_FALSE(card().active());
    EXPECT_TRUE(events.empty());
}

TEST_F(DesktopAdverts, AnAdvertDroppedWhileLoadingNeverReports) {
    advert->load({});
    // Destroyed with its load still pending, so the later update must not reach its handlers.
    advert.reset();
    wait(2);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace okey
