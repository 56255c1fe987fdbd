#include <gtest/gtest.h>

#include "tests/server/disk_faults.h"
#include "tests/server/staff_fixture.h"

// What a player asks of the store is answered with every write queued before his request in
// it, also while the writer's commit is still on its way to a slow disk: the reads go to a
// connection beside the writer, which sees only what is committed.
namespace okey::server {
namespace {

using namespace testing_support;

// Made before the hub: its store opens on this disk.
struct SlowDiskFile {
    FullDisk disk;
    TempFile file{"reads-after-writes"};
};

class ReadsAfterWrites : public ::testing::Test, public SlowDiskFile, public StaffFixture {
  protected:
    ReadsAfterWrites() : StaffFixture(file.path) {}
    ~ReadsAfterWrites() override { FullDisk::syncsHeld = false; }
};

TEST_F(ReadsAfterWrites, AHandsStatisticsOnTheirWayToTheDiskAreInTheProfileAndTheWeekShown) {
    options.dealTiles = kFinishedFirstRack;
    auto ali = player("Ali");
    auto banu = player("Banu");
    ali->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*ali) == 4; }));
    banu->send(R"({"jg":)" + std::to_string(hub.gameList(1).at(0).id) + "}");
    settle();
    banu->send(R"({"player":2})");
    ali->send(R"({"start": "-" })");
    settle();
    const int64_t staked = db.balance(id(*ali));
    ali->send(R"({"hand":[[1,2,3,4,5,6,7],[27,28,29,30,31,32,33]],"b":26})");
    // One handler at a time, up to the one that settles the hand (the chips move in memory at
    // once), so that the table has not heard of the settlement's commit yet. Then the
    // settlement is in the file, and what the hand's end writes next (the profiles' figures,
    // the week's) waits in a commit on a slow disk.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (db.balance(id(*ali)) == staked) {
        ASSERT_LT(std::chrono::steady_clock::now(), end);
        io.restart();
        if (io.poll_one() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    db.flush();
    FullDisk::syncsHeld = true;
    ASSERT_TRUE(runUntil([&] { return findCom(*ali, "w") != std::string::npos; }));

    // Nothing here may wait for the store's lock: the writer holds it in its commit.
    const size_t from = banu->transport->frames.size();
    banu->send(R"({"ps":)" + std::to_string(id(*ali)) + "}");
    banu->send(R"(["weekly"])");
    banu->send(R"({"chat":"selam"})");
    EXPECT_EQ(find(*banu, "ps", from), std::string::npos) << "answered before the commit";

    FullDisk::syncsHeld = false;
    ASSERT_TRUE(runUntil([&] { return find(*banu, "chat", from) != std::string::npos; }));
    const size_t stats = find(*banu, "ps", from);
    const size_t week = find(*banu, "weekly", from);
    ASSERT_NE(stats, std::string::npos);
    ASSERT_NE(week, std::string::npos);
    const auto profile = banu->frame(stats).at("ps").as_object();
    EXPECT_EQ(profile.at("win"), 1);
    EXPECT_EQ(profile.at("maxwin"), "400");
    const auto board = banu->frame(week).at("weekly").as_array();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board.at(0).at("name"), "Ali");
    // The answers keep the order of the requests, the table's line behind the ones that waited.
    EXPECT_LT(stats, week);
    EXPECT_LT(week, find(*banu, "chat", from));
}

TEST_F(ReadsAfterWrites, AStaffLookUpShowsTheTimeOnlineOfALoginThatJustEnded) {
    auto sefa = staffMember("Sefa");
    auto ali = player("Ali");
    hub.clock().advance(std::chrono::hours(1));
    // The end of his login goes to the file with a commit that waits on the slow disk.
    FullDisk::syncsHeld = true;
    ali->session->closed();
    const size_t from = sefa->transport->frames.size();
    sefa->send(R"({"admin":[0, )" + std::to_string(id(*ali)) + "]}");
    EXPECT_EQ(find(*sefa, "userq", from), std::string::npos) << "answered before the commit";

    FullDisk::syncsHeld = false;
    ASSERT_TRUE(runUntil([&] { return find(*sefa, "userq", from) != std::string::npos; }));
    const auto report =
        sefa->frame(find(*sefa, "userq", from)).at("userq").as_array().at(0).as_object();
    EXPECT_EQ(number(report.at("totalonline")), 3600);
}

}  // namespace
}  // namespace okey::server
