/*
 * Runs the client against a live TLS server on the loopback address and checks the events it
 * reports. In most tests a server, a socket and an event log are built in that order, so they are
 * destroyed in reverse and the server outlasts the client. Work on the socket is asynchronous: a
 * test waits for an event in the log, or for something the server received, before it takes the
 * next step. Clearing the log between steps lets later checks compare the exact list of events.
 * The tests cover text in both directions, ways of closing, idle links, broken frames, size limits
 * and reconnecting.
 */
#include "platform/net/tls_web_socket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "event_log.h"
#include "test_web_socket_server.h"
#include "tls_web_socket_fixture.h"

namespace okey::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(TlsWebSocketTest, OpensWithTheGameServersHandshakeAndCarriesTextBothWaysInOrder) {
    TestWebSocketServer server(*s_localhost);
    TlsWebSocket socket(endpointFor(server.port()));
    EventLog log(socket);

    socket.connect();
    ASSERT_TRUE(log.waitForCount(1));
    EXPECT_THAT(log.kinds(), ElementsAre("open"));
    const auto hello = server.waitForClient();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->serverName, "localhost");
    EXPECT_EQ(hello->target, "/");
    EXPECT_EQ(hello->subProtocol, "");

    // Sent back to back without waiting, so the socket has to keep the order itself while earlier
    // writes are still under way.
    for (const char* text : {"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"}) socket.sendText(text);
    EXPECT_EQ(server.nextMessage(), "{\"a\":1}");
    EXPECT_EQ(server.nextMessage(), "{\"b\":2}");
    EXPECT_EQ(server.nextMessage(), "{\"c\":3}");

    // Drops the open event so that index i below is frame i.
    log.clear();
    for (int i = 0; i < 50; ++i) server.send("frame " + std::to_string(i));
    ASSERT_TRUE(log.waitForCount(50));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(log.events()[i].kind, "message");
        EXPECT_EQ(log.events()[i].text, "frame " + std::to_string(i));
    }
}

TEST_F(TlsWebSocketTest, AnAddressAsHostIsCheckedAgainstTheCertificatesAddressAndSendsNoSni) {
    TestWebSocketServer server(*s_localhost);
    TlsWebSocket socket(endpointFor(server.port(), "127.0.0.1"));
    EventLog log(socket);

    socket.connect();
    ASSERT_TRUE(log.waitForCount(1));
    EXPECT_THAT(log.kinds(), ElementsAre("open"));
    const auto hello = server.waitForClient();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->serverName, "");
}

TEST_F(TlsWebSocketTest, TextSentWhileTheLinkIsDownIsLost) {
    TestWebSocketServer server(*s_localhost);
    TlsWebSocket socket(endpointFor(server.port()));
    EventLog log(socket);

    socket.sendText("before connect");
    socket.connect();
    socket.sendText("while connecting");
    ASSERT_TRUE(log.waitFor("open"));
    socket.sendText("after open");
    // The first message the server gets is the last one sent, which shows that the two earlier
    // texts were dropped and not queued until the link opened.
    EXPECT_EQ(server.nextMessage(), "after open");
}

struct Closure {
    const char* name;
    std::function<void(TlsWebSocket&, TestWebSocketServer&)> close;
    // The exact events expected after open, in order; the code below belongs to the last of them.
    std::vector<std::string> kinds;
    int code;
};

TEST_F(TlsWebSocketTest, EachWayOfClosingEndsInOneCloseEventWithItsCode) {
    const std::vector<Closure> closures = {
        {"client closes",
         [](TlsWebSocket& s, TestWebSocketServer&) { s.close(); },
         {"close"},
         1000},
        {"server closes normally",
         [](TlsWebSocket&, TestWebSocketServer& s) { s.close(1000); },
         {"close"},
         1000},
        {"server closes on an error",
         [](TlsWebSocket&, TestWebSocketServer& s) { s.close(1011); },
         {"close"},
         1011},
        {"server closes and never ends its TLS session",
         [](TlsWebSocket& c, TestWebSocketServer& s) {
             // The server treats this text as a command. Waiting for it to arrive makes sure the
             // server has stopped reading before the close frame goes out.
             c.sendText(TestWebSocketServer::kStopReading);
             // A failed assertion here leaves the lambda but not the test, which then fails while
             // waiting for the close event.
             ASSERT_TRUE(s.nextMessage());
             // A close frame with code 1000; the client's answer is never read.
             s.sendRaw(std::string("\x88\x02\x03\xE8", 4));
         },
         {"close"},
         1000},
        {"link drops",
         [](TlsWebSocket&, TestWebSocketServer& s) { s.drop(); },
         {"error", "close"},
         1006},
    };
    for (const Closure& closure : closures) {
        SCOPED_TRACE(closure.name);
        TestWebSocketServer server(*s_localhost);
        TlsWebSocket socket(endpointFor(server.port()));
        EventLog log(socket);
        socket.connect();
        ASSERT_TRUE(log.waitFor("open"));
        // The server acts on its latest client, so it must have taken this one before a row closes
        // or drops the link.
        ASSERT_TRUE(server.waitForClient());
        log.clear();

        closure.close(socket, server);
        ASSERT_TRUE(log.waitFor("close"));
        // Gives a duplicate close event time to show up before the list is compared.
        log.settle(std::chrono::milliseconds(100));
        EXPECT_EQ(log.kinds(), closure.kinds);
        EXPECT_EQ(log.events().back().code, closure.code);
        // Applies to the dropped link, the row that expects an error first. The missing first
        // letter matches either case of the phrase, which is kept for attempts that did not open.
        if (log.events().front().kind == "error") {
            EXPECT_THAT(log.events().front().text, Not(HasSubstr("nable to connect")));
        }
    }
}

TEST_F(TlsWebSocketTest, PingsKeepAQuietServerAndTheIdleTimeoutCutsADeadOne) {
    TestWebSocketServer server(*s_localhost);
    WebSocketEndpoint endpoint = endpointFor(server.port());
    // Short enough to see both outcomes: pings that get answers keep the link up, pings that get
    // none let it time out.
    endpoint.idleTimeout = std::chrono::milliseconds(400);
    TlsWebSocket socket(endpoint);
    EventLog log(socket);
    socket.connect();
    ASSERT_TRUE(log.waitFor("open"));

    // Three idle timeouts of 400 ms without any text, so the link survives on pings and their
    // answers alone.
    log.settle(std::chrono::milliseconds(1200));
    EXPECT_THAT(log.kinds(), ElementsAre("open"));

    log.clear();
    socket.sendText(TestWebSocketServer::kStopReading);
    ASSERT_TRUE(log.waitFor("close"));
    EXPECT_THAT(log.kinds(), ElementsAre("error", "close"));
    // 1006 stands for a link that ended without a close frame. It is reported locally and not sent
    // over the wire.
    EXPECT_EQ(log.events()[1].code, 1006);
}

TEST_F(TlsWebSocketTest, ABrokenFrameFailsTheLinkAndTheNextConnectionWorks) {
    using namespace std::string_literals;
    // The s suffix keeps zero bytes inside the literals; a plain C string would end at the first
    // one. The ping carries 200 bytes where a control frame may hold at most 125.
    const std::vector<std::pair<const char*, std::string>> frames = {
        {"text that is not UTF-8", "\x81\x02\xC3\x28"s},
        {"a reserved opcode", "\x83\x00"s},
        {"a masked frame from the server", "\x81\x81\x01\x02\x03\x04\x61"s},
        {"a ping longer than a control frame may be", "\x89\x7E\x00\xC8"s + std::string(200, 'p')},
        {"a continuation with nothing to continue", "\x80\x01x"s},
    };
    // One server and one socket serve all the rows, so each round after the first also shows that
    // the previous failure left both usable.
    TestWebSocketServer server(*s_localhost);
    // Now and then the TLS shutdown after the close frame waits for Beast's idle timer, which
    // fires at half the idle timeout; a short one keeps that wait inside the test's patience.
    WebSocketEndpoint endpoint = endpointFor(server.port());
    endpoint.idleTimeout = std::chrono::milliseconds(4000);
    TlsWebSocket socket(endpoint);
    EventLog log(socket);
    for (const auto& [name, frame] : frames) {
        SCOPED_TRACE(name);
        // Cleared before connecting, so the list starts with open and the error sits at index 1.
        log.clear();
        socket.connect();
        ASSERT_TRUE(log.waitFor("open"));
        // Without this wait the raw bytes could be sent before the server has switched to the new
        // connection.
        ASSERT_TRUE(server.waitForClient());
        server.sendRaw(frame);
        ASSERT_TRUE(log.waitFor("close"));
        EXPECT_THAT(log.kinds(), ElementsAre("open", "error", "close"));
        EXPECT_THAT(log.events()[1].text, HasSubstr("WebSocket protocol"));
        EXPECT_EQ(log.events().back().code, 1002);
    }
}

TEST_F(TlsWebSocketTest, ClosingSendsTheNormalClosureToTheServer) {
    TestWebSocketServer server(*s_localhost);
    {
        // The inner scope destroys the client while the server lives on to report the close code
        // it received.
        TlsWebSocket socket(endpointFor(server.port()));
        EventLog log(socket);
        socket.connect();
        ASSERT_TRUE(log.waitFor("open"));
        // Quitting with the link open: the destructor does the closing handshake.
    }
    EXPECT_EQ(server.clientCloseCode(), 1000);
}

TEST_F(TlsWebSocketTest, ReconnectsOnTheSameObjectAfterAClosure) {
    TestWebSocketServer server(*s_localhost);
    TlsWebSocket socket(endpointFor(server.port()));
    EventLog log(socket);

    socket.connect();
    ASSERT_TRUE(log.waitFor("open"));
    server.close(1001);
    ASSERT_TRUE(log.waitFor("close"));
    // Otherwise the open event of the first connection would satisfy the next wait.
    log.clear();

    socket.connect();
    ASSERT_TRUE(log.waitFor("open"));
    socket.sendText("again");
    // One call for each connection: the first takes the handshake of the closed link, the second
    // waits for the new one, so the reply below goes to the right client.
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(server.waitForClient());
    EXPECT_EQ(server.nextMessage(), "again");
    server.send("welcome back");
    ASSERT_TRUE(log.waitFor("message"));
    EXPECT_EQ(log.events().back().text, "welcome back");
}

TEST_F(TlsWebSocketTest, ConnectWhileOpenKeepsTheOneLink) {
    TestWebSocketServer server(*s_localhost);
    TlsWebSocket socket(endpointFor(server.port()));
    EventLog log(socket);

    socket.connect();
    // Repeats the call while the attempt is pending; the one after open repeats it on a live link.
    // Neither may start a second connection.
    socket.connect();
    ASSERT_TRUE(log.waitFor("open"));
    socket.connect();
    log.settle(std::chrono::milliseconds(200));
    EXPECT_THAT(log.kinds(), ElementsAre("open"));
    ASSERT_TRUE(server.waitForClient());
    // A second handshake would be returned here. The wait is short because running out of time is
    // the expected result.
    EXPECT_FALSE(server.waitForClient(std::chrono::milliseconds(100)));
}

TEST_F(TlsWebSocketTest, CarriesALargeFrameAndFailsOneOverTheLimitWithoutHarm) {
    TestWebSocketServer server(*s_localhost);
    TlsWebSocket socket(endpointFor(server.port()));
    EventLog log(socket);
    socket.connect();
    ASSERT_TRUE(log.waitFor("open"));
    log.clear();

    std::string big(5 * 1024 * 1024, 'x');
    // Distinct ends reveal a payload that was cut short or joined in the wrong order.
    big.front() = '[';
    big.back() = ']';
    server.send(big);
    ASSERT_TRUE(log.waitFor("message"));
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(log.events().back().text == big);

    socket.sendText(big);
    EXPECT_TRUE(server.nextMessage() == big);

    log.clear();
    // One byte over the default limit, which the fixture's endpoint leaves unchanged.
    server.send(std::string(WebSocketEndpoint{}.maxMessageBytes + 1, 'y'));
    ASSERT_TRUE(log.waitFor("close"));
    EXPECT_THAT(log.kinds(), ElementsAre("error", "close"));
    EXPECT_THAT(log.events()[0].text, HasSubstr("reading"));
    // 1009 is the standard code for a message that is too big.
    EXPECT_EQ(log.events()[1].code, 1009) << log.events()[0].text;

    log.clear();
    socket.connect();
    EXPECT_TRUE(log.waitFor("open"));
}

}  // namespace
}  // namespace okey::test
