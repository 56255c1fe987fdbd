/*
 * Checks the queue that holds socket events until the owner polls for them. Pushes add events and
 * call the wake callback; poll hands the waiting ones to a set of handlers and returns how many it
 * delivered. The last test runs the same cycle through the recording socket, which also keeps the
 * texts it was asked to send.
 */
#include "platform/net/web_socket_event_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/recording_web_socket.h"

namespace okey {
namespace {

using ::testing::ElementsAre;

struct Recorder {
    std::vector<std::string> seen;
    // The handlers capture this recorder by pointer, so it must outlive the WebSocketEvents it
    // returns.
    WebSocketEvents handlers() {
        WebSocketEvents events;
        events.open = [this] { seen.push_back("open"); };
        events.error = [this](std::string text) { seen.push_back("error " + text); };
        events.close = [this](int code) { seen.push_back("close " + std::to_string(code)); };
        events.message = [this](std::string bytes) { seen.push_back("message " + bytes); };
        return events;
    }
};

TEST(WebSocketEventQueue, DeliversEveryKindInArrivalOrderAndWakesOnEachPush) {
    WebSocketEventQueue queue;
    int wakes = 0;
    queue.setWakeCallback([&] { ++wakes; });
    queue.pushOpen();
    queue.pushMessage("a");
    queue.pushError("oops");
    queue.pushMessage("b");
    queue.pushClose(1006);
    // Read straight after the pushes, so the callback has to run inside each push and wakes may
    // not be merged.
    EXPECT_EQ(wakes, 5);

    Recorder recorder;
    EXPECT_EQ(queue.poll(recorder.handlers()), 5u);
    EXPECT_THAT(recorder.seen,
                ElementsAre("open", "message a", "error oops", "message b", "close 1006"));
    EXPECT_EQ(queue.poll(recorder.handlers()), 0u);
}

TEST(WebSocketEventQueue, AThrowingHandlerLeavesTheLaterEventsForTheNextPoll) {
    WebSocketEventQueue queue;
    queue.pushMessage("bad");
    queue.pushMessage("good");
    Recorder recorder;
    WebSocketEvents events = recorder.handlers();
    int calls = 0;
    events.message = [&](std::string bytes) {
        // Fails on the first call and works from then on.
        if (calls++ == 0) throw std::runtime_error("handler failed on " + bytes);
        recorder.seen.push_back(bytes);
    };
    EXPECT_THROW(queue.poll(events), std::runtime_error);
    // A count of 1 shows that the event whose handler threw is gone and not retried; only "good"
    // was left.
    EXPECT_EQ(queue.poll(events), 1u);
    EXPECT_THAT(recorder.seen, ElementsAre("good"));
}

TEST(WebSocketEventQueue, EventsQueuedByAHandlerWaitForTheNextPoll) {
    WebSocketEventQueue queue;
    queue.pushOpen();
    Recorder recorder;
    WebSocketEvents events = recorder.handlers();
    events.open = [&] {
        recorder.seen.push_back("open");
        // Pushes while poll is running. If poll also took new arrivals, a handler that answers
        // each event with another could keep it from returning.
        queue.pushMessage("reply");
    };
    EXPECT_EQ(queue.poll(events), 1u);
    EXPECT_THAT(recorder.seen, ElementsAre("open"));
    EXPECT_EQ(queue.poll(events), 1u);
    EXPECT_THAT(recorder.seen, ElementsAre("open", "message reply"));
}

TEST(RecordingWebSocket, KeepsEverySentTextAndDeliversPushedEventsOnPoll) {
    RecordingWebSocket socket;
    socket.connect();
    socket.sendText("{\"hata\":\"x\"}");
    socket.sendText("{\"login\":1}");
    socket.pushOpen();
    socket.pushMessage("{}");
    socket.pushClose(1000);

    Recorder recorder;
    // Three events for three pushes: connect adds none of its own, so a test decides when the link
    // opens.
    EXPECT_EQ(socket.poll(recorder.handlers()), 3u);
    EXPECT_THAT(recorder.seen, ElementsAre("open", "message {}", "close 1000"));
    // Both texts were sent before open was pushed and are still recorded, unlike on the real
    // socket, which drops them.
    EXPECT_THAT(socket.sent(), ElementsAre("{\"hata\":\"x\"}", "{\"login\":1}"));
    EXPECT_EQ(socket.connectCalls(), 1);
}

}  // namespace
}  // namespace okey
