#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/json.hpp>
#include <mutex>
#include <thread>
#include <vector>

#include "server/config/options.h"
#include "server/lobby/bot_roster.h"
#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/store/database.h"

// A friend logging in from connection after connection, sitting down and leaving tables and
// chatting, on a server with several threads, while the other friend keeps asking about him:
// the friend hears "on" and "off", "ijg" and "ilg" in the order they happened, and ends with
// what is true (the ThreadSanitizer build runs this too).
namespace okey::server {
namespace {

namespace json = boost::json;

class LockedTransport : public Transport {
  public:
    void deliver(std::string frame) override {
        std::lock_guard lock(m_mutex);
        m_frames.push_back(std::move(frame));
    }
    void disconnect() override {}
    bool has(std::string_view needle) {
        std::lock_guard lock(m_mutex);
        for (const auto& f : m_frames) {
            if (f.find(needle) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> frames() {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }

  private:
    std::mutex m_mutex;
    std::vector<std::string> m_frames;
};

struct Connection {
    Connection(Hub& hub, boost::asio::io_context& io)
        : strand(boost::asio::make_strand(io)),
          transport(std::make_shared<LockedTransport>()),
          session(std::make_shared<ClientSession>(hub, transport, strand, "192.0.2.60")) {
        boost::asio::post(strand, [s = session] { s->opened(); });
    }
    void send(std::string frame) {
        boost::asio::post(strand, [s = session, frame = std::move(frame)] { s->received(frame); });
    }
    void close() {
        boost::asio::post(strand, [s = session] { s->closed(); });
    }
    void waitFor(std::string_view needle) {
        while (!transport->has(needle)) std::this_thread::yield();
    }

    boost::asio::strand<boost::asio::io_context::executor_type> strand;
    std::shared_ptr<LockedTransport> transport;
    std::shared_ptr<ClientSession> session;
};

TEST(SocialRace, AFriendComingAndGoingOnManyConnectionsIsHeardInOrder) {
    Options options;
    options.botDelaySeconds = 0;
    options.botPaceSeconds = 0;
    options.turnSeconds = 1;
    options.signupsPerHour = 0;
    options.seatHoldSeconds = 0;
    options.pictureToken = "t";
    Database db(":memory:");
    boost::asio::io_context io;
    auto work = boost::asio::make_work_guard(io);
    BotRoster bots(db, 9);
    Hub hub(io.get_executor(), db, options, bots);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&io] { io.run(); });

    const std::string loginA = R"x({"dev": "race-a", "chz": "test (OS)"})x";
    const std::string loginB = R"x({"dev": "race-b", "chz": "test (OS)"})x";
    Connection a(hub, io);
    a.send(loginA);
    a.waitFor(R"("name")");
    std::vector<std::unique_ptr<Connection>> bs;
    bs.push_back(std::make_unique<Connection>(hub, io));
    bs.back()->send(loginB);
    bs.back()->waitFor(R"("name")");
    const int64_t idA = db.findDeviceAccount("race-a")->id;
    const int64_t idB = db.findDeviceAccount("race-b")->id;
    for (int i = 0; i < 10; ++i) {
        db.settleHand(db.openHand(0, {{idA, 1}}), {{idA, 1, "win"}}, {}, {idA}, idA);
    }
    a.send(R"({"ps":)" + std::to_string(idB) + "}");
    a.send(R"(["freq"])");
    bs.back()->waitFor(R"("freq":[)");
    bs.back()->send(R"({"add":")" + std::to_string(idA) + R"("})");
    a.waitFor(R"("freq2")");

    const std::string toB = R"(,"fid":)" + std::to_string(idB) + "}";
    for (int round = 0; round < 60; ++round) {
        Connection& old = *bs.back();
        // Now and then his only connection ends just as the next one logs in.
        if (round % 4 == 1) old.close();
        bs.push_back(std::make_unique<Connection>(hub, io));
        bs.back()->send(loginB);
        for (const char* frame :
             {R"({"l":1})", R"({"cr":[{ "ucret":5, "gostergeli":0, "seri":0, "dual":0 }]})",
              R"({"chat":"selam"})", R"({"start": "-" })", R"({"sohbet":0})", R"(["dlist"])",
              R"(["lg"])"}) {
            old.send(frame);
        }
        old.send(R"({"fchat":"naber","fid":)" + std::to_string(idA) + "}");
        a.send(R"({"fchat":"orada mısın")" + toB);
        a.send(R"({"ps":)" + std::to_string(idB) + "}");
        a.send(R"(["dlist"])");
        a.send(R"({"dav":)" + std::to_string(idB) + "}");
        bs.back()->waitFor(R"("name")");
        if (round % 3 == 0) old.close();
    }
    for (auto& b : bs) b->close();
    work.reset();
    for (auto& t : threads) t.join();

    // What Ali heard of Banu's presence and tables, in order.
    const json::value id(std::to_string(idB));
    std::vector<std::string> presence;
    std::string lastTable;
    for (const auto& text : a.transport->frames()) {
        const auto o = json::parse(text).as_object();
        if (o.contains("on") && o.at("on") == id) presence.push_back("on");
        if (o.contains("off") && o.at("off") == id) presence.push_back("off");
        if (o.contains("ijg")) lastTable = "ijg";
        if (o.contains("ilg") && o.at("ilg") == id) lastTable = "ilg";
    }
    ASSERT_FALSE(presence.empty());
    for (size_t i = 0; i < presence.size(); ++i) {
        EXPECT_EQ(presence[i], i % 2 == 0 ? "on" : "off") << "notice " << i;
    }
    EXPECT_EQ(presence.back(), "off") << "every connection of his has closed";
    EXPECT_EQ(lastTable, "ilg") << "he sits nowhere";
}

}  // namespace
}  // namespace okey::server
