/*
 * Checks the server's limits by driving a hub with test clients whose received frames are kept for
 * searching: a frame with "name" marks a login that went through, one with "toast" a refusal by
 * address. The limits sit in options, which the tests change while the hub is running, and time is
 * moved on through hub.clock(). The last two tests leave the server out and press on WriteQueue
 * alone, first its byte bound and then its order.
 */
#include <gtest/gtest.h>

#include "server/net/write_queue.h"
#include "tests/server/table_fixture.h"

// What one connection and one network address may do: log in once, open a few accounts an
// hour, and send error reports only once logged in and only so many.
namespace okey::server {
namespace {

using namespace testing_support;

class SessionLimits : public ::testing::Test, public TableFixture {};

TEST_F(SessionLimits, AConnectionLogsInOnce) {
    auto me = login("device-one");
    const int64_t account = me->session->account()->id;
    // Frames up to here include the first login's own "name", so the search below starts after
    // them.
    const size_t before = me->transport->frames.size();
    me->send(R"x({"dev": "device-two", "chz": "test (OS)"})x");
    options.socialTokens["known"] = {3000042, "Sosyal Kullanıcı"};
    me->send(R"({"token": "known","uniq": "d", "chz": "c", "plat": 0})");
    EXPECT_EQ(find(*me, "name", before), std::string::npos);
    EXPECT_EQ(me->session->account()->id, account);
    EXPECT_FALSE(db.findDeviceAccount("device-two").has_value()) << "no second account made";
    EXPECT_FALSE(db.findSocialAccount(3000042).has_value());
}

TEST_F(SessionLimits, AnAddressOpensOnlySoManyAccountsAnHour) {
    options.signupsPerHour = 2;
    EXPECT_NE(find(*login("new-1", "198.51.100.7"), "name"), std::string::npos);
    EXPECT_NE(find(*login("new-2", "198.51.100.7"), "name"), std::string::npos);
    auto refused = login("new-3", "198.51.100.7");
    EXPECT_EQ(find(*refused, "name"), std::string::npos);
    const size_t toast = find(*refused, "toast");
    ASSERT_NE(toast, std::string::npos);
    EXPECT_EQ(refused->frame(toast).at("toast"),
              "Bu bağlantıdan kısa sürede çok fazla yeni hesap açıldı. Lütfen daha sonra tekrar "
              "deneyin.");
    EXPECT_FALSE(db.findDeviceAccount("new-3").has_value());

    // Known accounts still log in from there, new ones from elsewhere, and social sign-ups
    // count against the same limit.
    EXPECT_NE(find(*login("new-1", "198.51.100.7"), "name"), std::string::npos);
    // The device refused above gets its account here, so the refusal left nothing behind that
    // holds back the device itself.
    EXPECT_NE(find(*login("new-3", "203.0.113.9"), "name"), std::string::npos);
    options.socialTokens["known"] = {3000043, "Sosyal"};
    auto social = connect("198.51.100.7");
    social->send(R"({"token": "known","uniq": "d", "chz": "c", "plat": 0})");
    EXPECT_EQ(find(*social, "name"), std::string::npos);
    EXPECT_NE(find(*social, "toast"), std::string::npos);
    // A refused login leaves the connection free to log in to a known account.
    social->send(R"x({"dev": "new-2", "chz": "test (OS)"})x");
    EXPECT_NE(find(*social, "name"), std::string::npos);
}

TEST_F(SessionLimits, ErrorReportsAreLoggedOnlyAfterLoginAndOnlySoMany) {
    auto stranger = connect("198.51.100.8");
    ::testing::internal::CaptureStderr();
    // These five share the address of the later logins. Had they been charged to its allowance, 25
    // lines would be counted below instead of 30.
    for (int i = 0; i < 5; ++i) stranger->send(R"({"hata":"before login"})");
    auto me = login("device-reporting", "198.51.100.8");
    for (int i = 0; i < 100; ++i) me->send(R"({"hata":"NullReference \"x\"\nat Foo"})");
    // A new connection from the same address is no way around the limit.
    auto again = login("device-reporting-2", "198.51.100.8");
    for (int i = 0; i < 100; ++i) again->send(R"({"hata":"again"})");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("before login"), std::string::npos);
    size_t lines = 0;
    for (size_t at = log.find("client report"); at != std::string::npos;
         at = log.find("client report", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 30u);
    // The \n in the raw string above is a JSON escape, so the server receives a real line break,
    // logged here as a question mark. The quotes come through unchanged.
    EXPECT_NE(log.find("NullReference \"x\"?at Foo"), std::string::npos)
        << "one line each, without the line break";
}

TEST_F(SessionLimits, AnAddressLogsInOnlySoOftenAMinute) {
    options.loginsPerMinute = 3;
    // known-0 to known-2 spend the three logins. Creating their accounts here makes the refused
    // known-0 below a known account.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(find(*login("known-" + std::to_string(i), "198.51.100.9"), "name"),
                  std::string::npos);
    }
    // Known accounts and new ones alike: each login is a look-up an attacker could repeat.
    auto refused = login("known-0", "198.51.100.9");
    EXPECT_EQ(find(*refused, "name"), std::string::npos);
    const size_t toast = find(*refused, "toast");
    ASSERT_NE(toast, std::string::npos);
    EXPECT_EQ(refused->frame(toast).at("toast"),
              "Bu bağlantıdan kısa sürede çok fazla giriş yapıldı. Lütfen biraz sonra tekrar "
              "deneyin.");
    options.socialTokens["known"] = {3000044, "Sosyal"};
    auto social = connect("198.51.100.9");
    social->send(R"({"token": "known","uniq": "d", "chz": "c", "plat": 0})");
    EXPECT_EQ(find(*social, "name"), std::string::npos);
    EXPECT_EQ(find(*login("known-0", "203.0.113.10"), "name") != std::string::npos, true)
        << "another address is not held back";

    // A full minute frees the address again. The refused client is used once more without
    // reconnecting, and it has no earlier "name" that could satisfy the check.
    hub.clock().advance(std::chrono::minutes(1));
    refused->send(R"x({"dev": "known-0", "chz": "test (OS)"})x");
    EXPECT_NE(find(*refused, "name"), std::string::npos) << "the refused connection may try again";
}

TEST_F(SessionLimits, AnAddressHoldsOnlySoManyConnectionsAndTheServerSoManyInAll) {
    options.connectionsPerAddress = 32;
    options.maxConnections = 40;
    // A slot holds its place for as long as the object lives, so the vector must keep them all.
    std::vector<std::unique_ptr<Hub::ConnectionSlot>> slots;
    for (int i = 0; i < 32; ++i) {
        slots.push_back(hub.openConnection("198.51.100.10"));
        ASSERT_NE(slots.back(), nullptr);
    }
    EXPECT_EQ(hub.openConnection("198.51.100.10"), nullptr);
    slots.pop_back();
    slots.push_back(hub.openConnection("198.51.100.10"));
    EXPECT_NE(slots.back(), nullptr) << "a closed connection frees its place";

    // Eight addresses with one connection each bring the total from 32 to 40 without touching the
    // limit per address.
    for (int i = 0; i < 8; ++i) {
        slots.push_back(hub.openConnection("203.0.113." + std::to_string(i)));
        ASSERT_NE(slots.back(), nullptr);
    }
    // This address holds nothing yet, so the refusal can come only from the total.
    EXPECT_EQ(hub.openConnection("203.0.113.200"), nullptr) << "40 in all";
    options.maxConnections = 0;
    options.connectionsPerAddress = 0;
    EXPECT_NE(hub.openConnection("198.51.100.10"), nullptr) << "0 lifts both";
}

TEST(WriteQueue, HoldsAtMostAMebibyteForAClientThatDoesNotRead) {
    WriteQueue queue;
    const std::string frame(1000, 'x');
    size_t taken = 0;
    while (queue.push(frame)) ++taken;
    // With a bound of 1048576 bytes, 1048 frames of 1000 fit and 576 bytes stay free: 577 are then
    // refused and 576 accepted. The refused push must leave bytes() as it was, since the next size
    // is worked out from it.
    EXPECT_EQ(taken, WriteQueue::kMaxBytes / frame.size()) << "a byte bound, not a frame count";
    EXPECT_FALSE(queue.push(std::string(WriteQueue::kMaxBytes - queue.bytes() + 1, 'y')));
    EXPECT_TRUE(queue.push(std::string(WriteQueue::kMaxBytes - queue.bytes(), 'y')));
    queue.pop();
    EXPECT_TRUE(queue.push(frame)) << "what was written makes room";
}

// A queue that is written to as fast as it drains, so it never empties, keeps its order and its
// count over many frames.
TEST(WriteQueue, KeepsOrderWhileNeverDraining) {
    WriteQueue queue;
    int next = 0;
    int expected = 0;
    // Each round adds three and takes two, so it ends one longer: after 500 rounds 1500 were
    // pushed and 1000 popped, leaving 500. The numbers pushed are consecutive, so a lost, doubled
    // or swapped frame fails at front().
    for (int round = 0; round < 500; ++round) {
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(queue.push(std::to_string(next++)));
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(queue.front(), std::to_string(expected++));
            queue.pop();
        }
    }
    EXPECT_EQ(queue.size(), 500u);
    while (!queue.empty()) {
        ASSERT_EQ(queue.front(), std::to_string(expected++));
        queue.pop();
    }
    EXPECT_EQ(expected, next);
    EXPECT_EQ(queue.bytes(), 0u);
}

}  // namespace
}  // namespace okey::server
