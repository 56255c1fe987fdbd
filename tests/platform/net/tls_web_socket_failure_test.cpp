/*
 * Makes connection attempts fail at different steps and checks what the client reports. A table of
 * far sides runs through one loop: a row adjusts the endpoint and hands back whatever must stay
 * alive, then a fresh socket connects and its event log is compared. Two further tests cover a
 * retry on the same object and a close while the attempt is still pending.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <functional>
#include <memory>
#include <string>

#include "event_log.h"
#include "platform/net/tls_web_socket.h"
#include "test_web_socket_server.h"
#include "tls_web_socket_fixture.h"

namespace okey::test {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace asio = boost::asio;
using asio::ip::tcp;

// A listener that takes connections into its backlog and never says a word.
struct SilentListener {
    asio::io_context io;
    // Port 0 lets the system pick a free port. This constructor also binds and listens, so TCP
    // connects succeed through the backlog although nothing accepts them.
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::uint16_t port() const { return acceptor.local_endpoint().port(); }
};

// Binds a port to learn its number, then releases it as the listener goes out of scope, so a
// connect to it is refused.
std::uint16_t closedPort() {
    SilentListener listener;
    return listener.port();
}

struct Failure {
    const char* name;
    // Sets up the far side; what it returns stays alive until the attempt is over.
    std::function<std::shared_ptr<void>(WebSocketEndpoint&)> setUp;
    const char* step;
    const char* reason;
};

class TlsWebSocketFailureTest : public TlsWebSocketTest {};

TEST_F(TlsWebSocketFailureTest, EveryFailureBeforeOpenIsOneUnableToConnectErrorNamingTheStep) {
    const TestCertificate& localhost = *s_localhost;
    const std::vector<Failure> failures = {
        {"nothing listens",
         [](WebSocketEndpoint& e) {
             e.port = closedPort();
             return nullptr;
         },
         "connecting", "refused"},
        {"the name does not exist",
         [](WebSocketEndpoint& e) {
             // The top-level domain .invalid is reserved and does not resolve.
             e.host = "no-such-host.invalid";
             return nullptr;
         },
         "resolving no-such-host.invalid", ""},
        {"a certificate from another authority",
         [](WebSocketEndpoint& e) {
             // The certificate does name localhost, so the name check cannot be the cause: the
             // client trusts the suite's authority, not this one.
             TestAuthority stranger("Somebody else");
             auto server = std::make_shared<TestWebSocketServer>(
                 stranger.issueServerCertificate({"DNS:localhost"}));
             e.port = server->port();
             return server;
         },
         "TLS handshake", "unable to get local issuer certificate"},
        {"a certificate for another host",
         [](WebSocketEndpoint& e) {
             // The reverse case: a trusted issuer but the wrong name.
             auto server = std::make_shared<TestWebSocketServer>(
                 s_authority->issueServerCertificate({"DNS:game.example"}));
             e.port = server->port();
             return server;
         },
         "TLS handshake", "not for localhost"},
        {"the upgrade is refused",
         [&](WebSocketEndpoint& e) {
             auto server = std::make_shared<TestWebSocketServer>(localhost, true);
             e.port = server->port();
             return server;
         },
         "WebSocket handshake", "declined"},
        {"the server never answers",
         [](WebSocketEndpoint& e) {
             auto listener = std::make_shared<SilentListener>();
             e.port = listener->port();
             // Replaces the fixture's 5000 ms, and the expected text quotes this number. TCP
             // connects through the backlog, so the wait runs out in the TLS handshake.
             e.connectTimeout = std::chrono::milliseconds(300);
             return listener;
         },
         "TLS handshake", "no answer within 300 ms"},
        {"the extra CA file is missing",
         [](WebSocketEndpoint& e) {
             // The port stays 0 here because the attempt has to fail before it reaches the
             // network.
             e.extraCaFile = "/nonexistent/okey-ca.pem";
             return nullptr;
         },
         "preparing TLS", "/nonexistent/okey-ca.pem"},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        WebSocketEndpoint endpoint = endpointFor(0);
        // Declared before the socket, so it is destroyed after it. The shared_ptr<void> still runs
        // the real type's deleter.
        std::shared_ptr<void> farSide = failure.setUp(endpoint);
        TlsWebSocket socket(endpoint);
        EventLog log(socket);

        socket.connect();
        ASSERT_TRUE(log.waitFor("error"));
        // Leaves time for a stray second event, such as a close after the error, which the exact
        // match below would catch.
        log.settle(std::chrono::milliseconds(50));
        ASSERT_THAT(log.kinds(), ElementsAre("error"));
        EXPECT_THAT(log.events()[0].text,
                    AllOf(HasSubstr("Unable to connect"), HasSubstr(failure.step),
                          HasSubstr(failure.reason)));
    }
}

TEST_F(TlsWebSocketFailureTest, ConnectAfterAFailureTriesAgain) {
    TestWebSocketServer server(*s_localhost, true);
    TlsWebSocket socket(endpointFor(server.port()));
    EventLog log(socket);

    for (int attempt = 0; attempt < 2; ++attempt) {
        socket.connect();
        // The log is not cleared between attempts, so it must hold 1 event after the first and 2
        // after the second.
        ASSERT_TRUE(log.waitForCount(attempt + 1));
        EXPECT_EQ(log.events().back().kind, "error");
        EXPECT_TRUE(server.waitForClient());
    }
}

TEST_F(TlsWebSocketFailureTest, CloseWhileOpeningDropsTheAttemptQuietly) {
    SilentListener listener;
    TlsWebSocket socket(endpointFor(listener.port()));
    EventLog log(socket);

    socket.connect();
    socket.close();
    // Well short of the fixture's 5000 ms connect timeout, so that timeout cannot produce an event
    // here.
    log.settle(std::chrono::milliseconds(200));
    EXPECT_TRUE(log.events().empty());
}

}  // namespace
}  // namespace okey::test
