#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/config/options.h"
#include "server/lobby/bot_roster.h"
#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/store/database.h"

// A server as it runs for real, its io turned by several threads, with connections whose frames
// arrive on their own strands: for tests of what threads may do to each other (the
// ThreadSanitizer build runs them too).
namespace okey::server::testing_support {

class LockedTransport : public Transport {
  public:
    void deliver(std::string frame) override {
        std::lock_guard lock(m_mutex);
        m_frames.push_back(std::move(frame));
    }
    void disconnect() override {}
    size_t count(std::string_view needle) {
        std::lock_guard lock(m_mutex);
        size_t n = 0;
        for (const auto& f : m_frames) n += f.find(needle) != std::string::npos;
        return n;
    }
    bool has(std::string_view needle) { return count(needle) > 0; }
    std::vector<std::string> frames() {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }

  private:
    std::mutex m_mutex;
    std::vector<std::string> m_frames;
};

// A connection as the network layer runs it: frames arrive one after another on its strand.
struct ThreadedConnection {
    ThreadedConnection(Hub& hub, boost::asio::io_context& io, std::string address = "192.0.2.50")
        : strand(boost::asio::make_strand(io)),
          transport(std::make_shared<LockedTransport>()),
          session(std::make_shared<ClientSession>(hub, transport, strand, std::move(address))) {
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

// The hub on four threads. `stop` lets the io run out once nothing is left to do.
class ThreadedServer {
  public:
    ThreadedServer()
        : options([] {
              Options o;
              o.botDelaySeconds = 0;
              o.botPaceSeconds = 0;
              o.turnSeconds = 1;
              o.signupsPerHour = 0;
              o.loginsPerMinute = 0;
              o.seatHoldSeconds = 0;  // so the server is idle once every link has ended
              o.pictureToken = "t";
              return o;
          }()),
          bots(db, 9),
          hub(io.get_executor(), db, options, bots) {
        for (int i = 0; i < 4; ++i) m_threads.emplace_back([this] { io.run(); });
    }
    ~ThreadedServer() { stop(); }

    void stop() {
        m_work.reset();
        for (auto& t : m_threads) {
            if (t.joinable()) t.join();
        }
        db.flush();  // told to the tables while their loop is still there
    }

    Options options;
    Database db{":memory:"};
    boost::asio::io_context io;
    BotRoster bots;
    Hub hub;

  private:
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work =
        boost::asio::make_work_guard(io);
    std::vector<std::thread> m_threads;
};

}  // namespace okey::server::testing_support
