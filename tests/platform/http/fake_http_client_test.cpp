/*
 * Checks how the fake HTTP client is driven by hand: a request waits until respond() supplies an
 * answer for its URL, and the callback runs in the next poll(), not in respond() itself.
 * Cancelling a request, or letting its handle go, keeps the callback from running.
 */
#include "platform/http/fake_http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace okey {
namespace {

using ::testing::ElementsAre;

TEST(FakeHttpClient, AnswersRunOnTheNextPollAndNeverForACancelledRequest) {
    FakeHttpClient client;
    int wakes = 0;
    client.setWakeCallback([&] { ++wakes; });
    std::vector<std::string> bodies;
    auto record = [&](HttpResponse r) { bodies.push_back(r.body); };

    HttpRequest first = client.get("https://a/1", record);
    HttpRequest second = client.get("https://a/2", record);
    HttpRequest third = client.get("https://a/3", record);
    second.cancel();
    EXPECT_TRUE(client.isCancelled("https://a/2"));

    // Answering in the order 3, 2, 1 shows that delivery follows the order of the answers, not of
    // the requests.
    EXPECT_TRUE(client.respond("https://a/3", {200, "three", "text/plain", ""}));
    EXPECT_TRUE(client.respond("https://a/2", {200, "two", "text/plain", ""}));
    EXPECT_TRUE(client.respond("https://a/1", {404, "one", "text/plain", ""}));
    EXPECT_FALSE(client.respond("https://a/1", {}));
    EXPECT_TRUE(bodies.empty());
    // The answer to the cancelled request wakes the loop too, so three wakes lead to only two
    // callbacks.
    EXPECT_EQ(wakes, 3);

    EXPECT_EQ(client.poll(), 2u);
    EXPECT_THAT(bodies, ElementsAre("three", "one"));
    EXPECT_THAT(client.requestedUrls(), ElementsAre("https://a/1", "https://a/2", "https://a/3"));
    EXPECT_EQ(client.unansweredCount(), 0u);
}

TEST(FakeHttpClient, ARequestWhoseHandleIsGoneIsNeverAnswered) {
    FakeHttpClient client;
    int calls = 0;
    {
        // The handle dies at the end of this block, which cancels the request.
        HttpRequest gone = client.get("https://a/p", [&](HttpResponse) { ++calls; });
    }
    EXPECT_TRUE(client.isCancelled("https://a/p"));
    client.respond("https://a/p", {200, "x", "", ""});
    client.poll();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace okey
