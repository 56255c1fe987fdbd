/*
 * Drives a Connection through a recording socket and a fake host, with no network. A test pushes
 * opens, closes, errors and messages into the socket, and they take effect when drain() runs, so
 * the checks come after it. The results show in three places: frames the connection sent, handlers
 * run through the host's commands, and the host's panel and toast records. The fixture has already
 * called start(), so its first connect is made before a test body begins.
 */
#include "core/connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/dispatch/outgoing.h"
#include "platform/json/json.h"
#include "platform/net/recording_web_socket.h"

namespace okey {
namespace {

// Stands in for the controller: keeps the panel's state and what was shown, and fails on "gamelist"
// the way a handler fails on a bad field.
class FakeHost : public ConnectionHost {
  public:
    // Set by the two panel overrides and also by tests directly; the connection reads it back
    // through disconPanelShows().
    bool panelShows = false;
    int panelOpens = 0;
    int panelHides = 0;
    std::vector<std::string> sideToasts;
    std::vector<std::string> onlineCounts;
    // Read when the "gamelist" handler throws, not when it is registered, so a test can change the
    // text after the fixture is built.
    std::string failure = "bad row";

    bool disconPanelShows() const override { return panelShows; }
    void hideDisconPanel() override {
        ++panelHides;
        panelShows = false;
    }
    void ShowDisconPanel() override {
        ++panelOpens;
        panelShows = true;
    }
    void ToastBox2(std::string_view text) override { sideToasts.emplace_back(text); }

    // The handlers capture this, so a copy of the host would still record into the original.
    FakeHost() {
        commands.on("io",
                    [this](const json::Value& msg) { onlineCounts.push_back(msg.text("io")); });
        commands.on("gamelist", [this](const json::Value&) { throw std::runtime_error(failure); });
    }
    Commands commands;
};

class ConnectionTest : public ::testing::Test {
  protected:
    ConnectionTest() {
        // The raw pointer is taken before the move because the connection owns the socket from
        // then on; ws is valid only as long as connection lives.
        auto socket = std::make_unique<RecordingWebSocket>();
        ws = socket.get();
        connection = std::make_unique<Connection>(std::move(socket), host, host.commands);
        connection->start();
    }

    // The one error report sent since the last call, read back from its JSON.
    std::string reportedFailure() {
        // An ASSERT cannot be used in a function that returns a value, so the size is tested
        // again: front() on an empty list would be undefined.
        EXPECT_EQ(ws->sent().size(), 1u);
        if (ws->sent().size() != 1) return {};
        const std::string frame = ws->sent().front();
        // Clearing lets a test call this once per failure and still expect exactly one report each
        // time.
        ws->clearSent();
        const json::Document doc = json::Document::parse(frame);
        EXPECT_TRUE(doc.root().isObject());
        EXPECT_EQ(doc.root().count(), 1u);
        return doc.root().text("hata");
    }

    // Declared before connection so that it is destroyed after it: the connection is given the
    // host and its commands.
    FakeHost host;
    RecordingWebSocket* ws = nullptr;
    std::unique_ptr<Connection> connection;
};

TEST_F(ConnectionTest, StartsConnectingOnceAndDeliversOnlyAfterStart) {
    FakeHost otherHost;
    auto socket = std::make_unique<RecordingWebSocket>();
    RecordingWebSocket& raw = *socket;
    Connection late(std::move(socket), otherHost, otherHost.commands);
    // Queued before start(): the first drain leaves it waiting and the drain after start()
    // delivers it, so the message is held back, not dropped.
    raw.pushMessage(R"({"io":"3"})");
    late.drain();
    EXPECT_TRUE(otherHost.onlineCounts.empty()) << "nothing runs before the first frame";
    late.start();
    late.start();
    EXPECT_EQ(raw.connectCalls(), 1);
    late.drain();
    EXPECT_EQ(otherHost.onlineCounts, std::vector<std::string>{"3"});
}

TEST_F(ConnectionTest, OpenHidesThePanelGoesOnlineAndSendsNothing) {
    host.panelShows = true;
    EXPECT_FALSE(connection->isOnline());
    ws->pushOpen();
    connection->drain();
    EXPECT_TRUE(connection->isOnline());
    EXPECT_EQ(host.panelHides, 1);
    EXPECT_FALSE(host.panelShows);
    EXPECT_TRUE(ws->sent().empty());
}

struct CloseCase {
    int code;
    bool panelShowedBefore;
    int expectedOpens;
};

class ConnectionCloseTest : public ConnectionTest,
                            public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ConnectionCloseTest, GoesOfflineAndOpensThePanelOnlyForAnAbnormalClosure) {
    const CloseCase c = GetParam();
    ws->pushOpen();
    connection->drain();
    // Set after the open has been drained, since an open hides a showing panel and would undo it.
    host.panelShows = c.panelShowedBefore;
    ws->pushClose(c.code);
    connection->drain();
    EXPECT_FALSE(connection->isOnline());
    EXPECT_EQ(host.panelOpens, c.expectedOpens);
    EXPECT_TRUE(ws->sent().empty());
}

// Code 1000 is a normal closure and opens nothing. 1006 and 1001 each open the panel once, but
// 1006 with the panel already up adds no second opening.
INSTANTIATE_TEST_SUITE_P(Codes, ConnectionCloseTest,
                         ::testing::Values(CloseCase{1000, false, 0}, CloseCase{1006, false, 1},
                                           CloseCase{1001, false, 1}, CloseCase{1006, true, 0}));

TEST_F(ConnectionTest, UnreachableServerToastsAndOpensThePanelOnceOverTwoFailures) {
    ws->pushError("Unable to connect to localhost:2096: Connection refused");
    ws->pushError("Unable to connect to localhost:2096: Connection refused");
    // Both errors are handled in one drain. The first sets panelShows through ShowDisconPanel(),
    // so the second finds the panel up: one opening, yet two toasts and two reports.
    connection->drain();
    EXPECT_EQ(host.panelOpens, 1);
    EXPECT_EQ(host.sideToasts, std::vector<std::string>(2, "Sunucu bağlantısını kontrol ediniz"));
    ASSERT_EQ(ws->sent().size(), 2u);
    EXPECT_EQ(ws->sent()[0], wire::hata("Unable to connect to localhost:2096: Connection refused"));
}

TEST_F(ConnectionTest, AnyOtherErrorIsOnlyReported) {
    ws->pushOpen();
    connection->drain();
    ws->pushError("stream truncated");
    connection->drain();
    EXPECT_EQ(reportedFailure(), "stream truncated");
    EXPECT_EQ(host.panelOpens, 0);
    EXPECT_TRUE(host.sideToasts.empty());
    EXPECT_TRUE(connection->isOnline()) << "the close that follows takes the link down";
}

TEST_F(ConnectionTest, ErrorTextsWithQuotesAndLineBreaksStayOneValidReport) {
    // Quotes, a backslash, a line break, a tab and a control character must all be escaped in
    // JSON; comparing after parsing proves that they survive the round trip.
    const std::string text = "he said \"no\"\nthen \\ left\t\x01";
    ws->pushError(text);
    connection->drain();
    EXPECT_EQ(reportedFailure(), text);

    // A broken byte cannot go into a JSON text: it becomes the replacement character.
    ws->pushError("bad \xff byte");
    connection->drain();
    EXPECT_EQ(reportedFailure(), "bad \uFFFD byte");
}

TEST_F(ConnectionTest, ObjectWithNoKnownKeyPassesWithoutAReport) {
    // FakeHost registers only "io" and "gamelist", so neither key here has a handler.
    ws->pushMessage(R"({"zz":1,"com":5})");
    ws->pushMessage(R"({"io":"9"})");
    connection->drain();
    EXPECT_TRUE(ws->sent().empty());
    EXPECT_EQ(host.onlineCounts, std::vector<std::string>{"9"});
}

struct BadFrame {
    const char* name;
    std::string bytes;
    const char* failureNames;  // a part of the report that says what failed
};

class ConnectionBadFrameTest : public ConnectionTest,
                               public ::testing::WithParamInterface<BadFrame> {};

// The bad and the good frame wait in the same drain, so a failure that escaped the loop would
// leave onlineCounts empty.
TEST_P(ConnectionBadFrameTest, IsReportedAndTheNextFrameRunsNormally) {
    const BadFrame& f = GetParam();
    ws->pushOpen();
    ws->pushMessage(f.bytes);
    // Here "io" is a number, while other tests send a string; text() gives "7" for it.
    ws->pushMessage(R"({"io":7})");
    connection->drain();
    const std::string failure = reportedFailure();
    EXPECT_NE(failure.find(f.failureNames), std::string::npos) << failure;
    EXPECT_EQ(host.onlineCounts, std::vector<std::string>{"7"});
    EXPECT_TRUE(connection->isOnline());
}

// The first two frames are valid JSON but not objects, the third is cut short, the fourth holds
// bytes that are not UTF-8, and the last parses but its handler throws. The names become part of
// the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, ConnectionBadFrameTest,
                         ::testing::Values(BadFrame{"array", "[1,2]", "okey::json::JsonError"},
                                           BadFrame{"number", "42", "okey::json::JsonError"},
                                           BadFrame{"notJson", "{\"io\":", "okey::json::JsonError"},
                                           BadFrame{"invalidUtf8", "{\"io\":\"\xff\xfe\"}",
                                                    "UTF-8"},
                                           BadFrame{"throwingHandler", R"({"gamelist":[]})",
                                                    "std::runtime_error: bad row"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ConnectionTest, HandlerFailureTextWithQuotesAndLineBreaksStaysValidJson) {
    host.failure = "row \"3\"\nhas no \\ id";
    ws->pushMessage(R"({"gamelist":[]})");
    connection->drain();
    EXPECT_EQ(reportedFailure(), "std::runtime_error: row \"3\"\nhas no \\ id");
}

// No open is pushed, so the link is still down when send() runs. The fixture's start() made the
// first connect, which is why ReConnect() brings the count to 2.
TEST_F(ConnectionTest, SendsWhileDownReconnectsOnTheSameSocketAndClosesAtQuit) {
    connection->send(R"(["req"])");
    EXPECT_EQ(ws->sent(), std::vector<std::string>{R"(["req"])"}) << "no queue, no online check";
    connection->ReConnect();
    EXPECT_EQ(ws->connectCalls(), 2);
    connection->quit();
    EXPECT_EQ(ws->closeCalls(), 1);
}

}  // namespace
}  // namespace okey
