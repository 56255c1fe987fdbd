#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <mutex>
#include <thread>
#include <vector>

#include "server/config/options.h"
#include "server/lobby/bot_roster.h"
#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/store/database.h"

// Logins to one account from connection after connection, on a server with several threads,
// while the connection being displaced keeps sending: each session's state is touched by its
// own strand only (the ThreadSanitizer build runs this too).
namespace okey::server {
namespace {

class LockedTransport : public Transport {
  public:
    void deliver(std::string frame) override {
        std::lock_guard lock(m_mutex);
        m_frames.push_back(std::move(frame));
    }
    void disconnect() override {}
    bool has(std::string_view needle) { return count(needle) > 0; }
    size_t count(std::string_view needle) {
        std::lock_guard lock(m_mutex);
        size_t n = 0;
        for (const auto& f : m_frames) n += f.find(needle) != std::string::npos;
        return n;
    }

  private:
    std::mutex m_mutex;
    std::vector<std::string> m_frames;
};

// A connection as the network layer runs it: frames arrive one after another on its strand.
struct Connection {
    Connection(Hub& hub, boost::asio::io_context& io)
        : strand(boost::asio::make_strand(io)),
          transport(std::make_shared<LockedTransport>()),
          session(std::make_shared<ClientSession>(hub, transport, strand, "192.0.2.50")) {
        boost::asio::post(strand, [s = session] { s->opened(); });
    }
    void send(std::string frame) {
        boost::asio::post(strand, [s = session, frame = std::move(frame)] { s->received(frame); });
    }
    void close() {
        boost::asio::post(strand, [s = session] { s->closed(); });
    }

    boost::asio::strand<boost::asio::io_context::executor_type> strand;
    std::shared_ptr<LockedTransport> transport;
    std::shared_ptr<ClientSession> session;
};

TEST(SessionRace, OneDeviceLoggingInFromManyConnectionsWhileTheLastOneKeepsPlaying) {
    Options options;
    options.botDelaySeconds = 0;
    options.botPaceSeconds = 0;
    options.turnSeconds = 1;
    options.signupsPerHour = 0;
    options.seatHoldSeconds = 0;  // so the server is idle, and the test over, once links end
    options.pictureToken = "t";
    Database db(":memory:");
    boost::asio::io_context io;
    auto work = boost::asio::make_work_guard(io);
    BotRoster bots(db, 9);
    Hub hub(io.get_executor(), db, options, bots);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&io] { io.run(); });

    const std::string login = R"x({"dev": "shared-device", "chz": "test (OS)"})x";
    std::vector<std::unique_ptr<Connection>> connections;
    connections.push_back(std::make_unique<Connection>(hub, io));
    connections.back()->send(login);
    for (int round = 0; round < 150; ++round) {
        Connection& playing = *connections.back();
        connections.push_back(std::make_unique<Connection>(hub, io));
        connections.back()->send(login);
        // The displaced connection goes on as if nothing happened, then its link ends.
        for (const char* frame :
             {R"({"l":1})", R"(["req"])", R"({"cr":[{ "ucret":5, "gostergeli":0, "seri":0,
              "dual":0 }]})",
              R"({"start": "-" })", R"({"tile":-2})", R"({"jg":1})", R"({"name":"Yarış Adı"})",
              R"({"hata":"x"})", R"(["lg"])", R"({"tile":-1})"}) {
            playing.send(frame);
        }
        // Once the new login is through, the old connection has been told; some then end.
        while (!connections.back()->transport->has(R"("name")")) std::this_thread::yield();
        if (round % 3 == 0) playing.close();
    }
    // Let everything settle, then end every link.
    for (auto& c : connections) c->close();
    work.reset();
    for (auto& t : threads) t.join();

    const auto account = db.findDeviceAccount("shared-device");
    ASSERT_TRUE(account.has_value());
    const auto totals = db.totals();
    EXPECT_EQ(totals.balances + totals.pots, totals.granted) << "no chip made or lost";
    size_t displaced = 0;
    for (auto& c : connections) displaced += c->transport->count(R"({"com":"ip"})");
    // Logins racing in the first rounds may take over in either order; most are taken over.
    EXPECT_GE(displaced, connections.size() / 2);
}

}  // namespace
}  // namespace okey::server
