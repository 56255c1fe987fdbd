// The controller's connection over a real TLS WebSocket to a server on loopback: what the player
// sees of the link opening, closing, failing and coming back, and the error report a bad frame
// earns, with every event delivered by the program's own loop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/json/json.h"
#include "platform/scene/button.h"
#include "platform/scene/label.h"
#include "tests/game_tls/controller_over_tls.h"

namespace okey::test {
namespace {

using ::testing::HasSubstr;

constexpr const char* kCheckTheServer = "Sunucu bağlantısını kontrol ediniz";

std::uint16_t closedPort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

class ConnectionOverTls : public ControllerOverTls {
  protected:
    // Started against the test server and past the open event.
    void goOnline() {
        startAgainst(serve(*s_localhost).port());
        ASSERT_TRUE(server->waitForClient());
        ASSERT_TRUE(framesUntil([&] { return online(); }));
        // The server reads only once its side of the handshake is over; until then it may drop a
        // close it is told to make.
        game->connection().send(R"(["ready"])");
        ASSERT_EQ(server->nextMessage(), R"(["ready"])");
    }

    std::string label(const NodeHandle& n) { return n->child(0)->get<Label>()->text(); }
    std::string onlineText() { return st().onlineTx->get<Label>()->text(); }
    // Frames until the server's "io" count shows, so the frames before it have been handled.
    bool framesUntilCountShows(const std::string& shown) {
        return framesUntil([&] { return onlineText() == shown; });
    }
};

TEST_F(ConnectionOverTls, OpeningHidesThePanelAtOnceAndGoesOnline) {
    startAgainst(serve(*s_localhost).port());
    // Events wait for a frame, so the open cannot come before this.
    st().DisconPanel->setActive(true);
    EXPECT_FALSE(online());
    const std::optional<ClientHello> hello = server->waitForClient();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->serverName, "localhost");
    ASSERT_TRUE(framesUntil([&] { return online(); }));
    EXPECT_FALSE(panelShows());
}

struct Ending {
    const char* name;
    std::function<void(TestWebSocketServer&)> end;
    const char* closeName;
    bool panel;
};

class ConnectionEndingTest : public ConnectionOverTls,
                             public ::testing::WithParamInterface<Ending> {};

TEST_P(ConnectionEndingTest, GoesOfflineAndShowsThePanelOnlyWhenTheEndWasNotNormal) {
    const Ending& e = GetParam();
    goOnline();
    e.end(*server);
    ASSERT_TRUE(framesUntil([&] { return !online(); }))
        << "client log: " << ::testing::PrintToString(logLines);
    framesFor(std::chrono::milliseconds(200));
    EXPECT_EQ(panelShows(), e.panel);
    EXPECT_TRUE(logged(std::string("Connection closed! ") + e.closeName));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ConnectionEndingTest,
    ::testing::Values(Ending{"normalClosure", [](TestWebSocketServer& s) { s.close(1000); },
                             "NormalClosure", false},
                      Ending{"internalError", [](TestWebSocketServer& s) { s.close(1011); },
                             "InternalError", true},
                      Ending{"linkDropped", [](TestWebSocketServer& s) { s.drop(); },
                             "AbnormalClosure", true}),
    [](const auto& info) { return info.param.name; });

struct Unreachable {
    const char* name;
    // The port to try; a server it starts goes into the slot, which the fixture keeps.
    std::function<std::uint16_t(std::unique_ptr<TestWebSocketServer>& slot)> farSide;
    const char* reason;
};

class ConnectionUnreachableTest : public ConnectionOverTls,
                                  public ::testing::WithParamInterface<Unreachable> {};

TEST_P(ConnectionUnreachableTest, GivesTheSideNoticeAndThePanelAndStaysOffline) {
    const Unreachable& u = GetParam();
    startAgainst(u.farSide(server));
    ASSERT_TRUE(framesUntil([&] { return panelShows(); }));
    EXPECT_EQ(label(st().ToastObj2), kCheckTheServer);
    EXPECT_FALSE(online());
    EXPECT_TRUE(logged("Error! Unable to connect"));
    EXPECT_TRUE(logged(u.reason));
}

INSTANTIATE_TEST_SUITE_P(
    FarSides, ConnectionUnreachableTest,
    ::testing::Values(Unreachable{"nothingListens", [](auto&) { return closedPort(); }, "refused"},
                      Unreachable{"certificateOfAnotherAuthority",
                                  [](std::unique_ptr<TestWebSocketServer>& slot) {
                                      const TestAuthority stranger("Somebody else");
                                      slot = std::make_unique<TestWebSocketServer>(
                                          stranger.issueServerCertificate({"DNS:localhost"}));
                                      return slot->port();
                                  },
                                  "unable to get local issuer certificate"}),
    [](const auto& info) { return info.param.name; });

struct Comeback {
    const char* name;
    int closeCode;
    // Else Connection::ReConnect straight away.
    bool viaPanelButton;
};

class ConnectionComebackTest : public ConnectionOverTls,
                               public ::testing::WithParamInterface<Comeback> {};

TEST_P(ConnectionComebackTest, ReconnectsOnTheSameSocketAndTheNewLinkCarriesFramesBothWays) {
    const Comeback& c = GetParam();
    goOnline();
    server->close(c.closeCode);
    ASSERT_TRUE(framesUntil([&] { return !online(); }));

    if (c.viaPanelButton) {
        ASSERT_TRUE(panelShows());
        // The button is wired by the start-up's delayed part, 1.5 s in.
        tweener.update(1.5, 1.5);
        st().DisconPanel->child(1)->get<Button>()->press();
    } else {
        game->connection().ReConnect();
    }
    ASSERT_TRUE(server->waitForClient()) << "a second opening handshake";
    ASSERT_TRUE(framesUntil([&] { return online(); }));
    EXPECT_FALSE(panelShows());
    EXPECT_TRUE(st().LOGINSCREEN->active());

    game->connection().send(R"(["after"])");
    ASSERT_EQ(server->nextMessage(), R"(["after"])");
    server->send(R"({"io":"1234"})");
    EXPECT_TRUE(framesUntilCountShows("1.234 Kişi Online!"));
}

INSTANTIATE_TEST_SUITE_P(Paths, ConnectionComebackTest,
                         ::testing::Values(Comeback{"panelButtonAfterAnInternalError", 1011, true},
                                           Comeback{"reConnectAfterANormalClosure", 1000, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ConnectionOverTls, FrameThatIsNotJsonIsReportedAsJsonAndTheNextFrameIsHandled) {
    goOnline();
    server->send("not \"json\"\nat all");
    server->send(R"({"io":"1234"})");
    ASSERT_TRUE(framesUntilCountShows("1.234 Kişi Online!"));
    EXPECT_TRUE(online());

    const std::optional<std::string> report = server->nextMessage();
    ASSERT_TRUE(report);
    const json::Document doc = json::Document::parse(*report);
    ASSERT_TRUE(doc.root().isObject()) << *report;
    EXPECT_EQ(doc.root().count(), 1u);
    EXPECT_THAT(doc.root().text("hata"), HasSubstr("JsonError"));
}

}  // namespace
}  // namespace okey::test
