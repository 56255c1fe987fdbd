#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "server/metrics/server_metrics.h"
#include "tests/server/table_fixture.h"

namespace okey::server {
namespace {

using namespace testing_support;

class TableFigures : public TableFixture, public ::testing::Test {};

// The figures count what the table does: a hand dealt, and a move from its arrival to its
// frames handed to the table (a discard of the first mover's fifteenth tile here).
TEST_F(TableFigures, AHandAndAMoveAreCounted) {
    auto& figures = serverMetrics();
    const int64_t hands = figures.hands.value();
    const int64_t moves = figures.moveToBroadcast.count();
    auto me = login("device-figures");
    me->send(R"({"cr":[{ "ucret":5, "gostergeli":0, "seri":1, "dual":1 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*me) == 2; }));
    me->send(R"({"start": "-" })");
    ASSERT_TRUE(runUntil([&] { return find(*me, "hand") != std::string::npos; }));
    EXPECT_EQ(figures.hands.value(), hands + 1);
    EXPECT_GT(figures.handsPerSecond.perSecond(), 0);

    const auto rack = me->frame(find(*me, "hand")).at("hand").as_array();
    ASSERT_EQ(rack.size(), 15u);  // seat 1 begins
    me->send(R"({"tile":)" + std::to_string(number(rack.front())) + "}");
    ASSERT_TRUE(runUntil([&] { return find(*me, "tile") != std::string::npos; }));
    EXPECT_EQ(figures.moveToBroadcast.count(), moves + 1);
}

}  // namespace
}  // namespace okey::server
