#pragma once

// The players of the store's benches: sessions of the real hub on the loops' strands, as the
// network layer makes them, and one who plays on with bots and times his moves' broadcasts.
#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/config/options.h"
#include "server/lobby/bot_roster.h"
#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/store/database.h"

namespace okey::bench {

using namespace okey::server;

namespace asio = boost::asio;
using Steady = std::chrono::steady_clock;

constexpr int kLoops = 4;
constexpr int kPlayers = 50;
// A playing player's pace: his draw this long after his turn came.
constexpr auto kThinking = std::chrono::milliseconds(20);
// The moves counted as made during a burst: those sent this long from its start.
constexpr auto kBurstWindow = std::chrono::milliseconds(250);

// The indicator, then the first player's rack: red 1-7 and blue 1-7, finished with black 13.
const std::vector<int> kDeal = {49, 1, 2, 3, 4, 5, 6, 7, 27, 28, 29, 30, 31, 32, 33, 26};
const std::string kFinish = R"({"hand":[[1,2,3,4,5,6,7],[27,28,29,30,31,32,33]],"b":26})";

inline int64_t number(const boost::json::value& v) {
    if (v.is_string()) return std::stoll(std::string(v.as_string()));
    return v.to_number<int64_t>();
}

// One connection as the network layer makes it: a session on a strand of one event loop. Its
// frames come from its own strand and from its table's, so what it keeps is under a lock.
class Player : public Transport, public std::enable_shared_from_this<Player> {
  public:
    Player(Hub& hub, asio::io_context& loop, std::string device, std::string address = "192.0.2.9")
        : m_strand(asio::make_strand(loop)),
          m_timer(m_strand),
          m_device(std::move(device)),
          m_address(std::move(address)) {
        m_hub = &hub;
    }
    void open() {
        session = std::make_shared<ClientSession>(*m_hub, weak_from_this(), m_strand, m_address);
        send([](ClientSession& s) { s.opened(); });
        say(R"x({"dev":")x" + m_device + R"x(","chz":"bench (OS)"})x");
    }
    void say(std::string frame) {
        send([frame = std::move(frame)](ClientSession& s) { s.received(frame); });
    }
    void disconnect() override {}

    std::shared_ptr<ClientSession> session;
    std::atomic<bool> loggedIn{false};
    std::atomic<bool> dealt{false};  // holds a fresh rack at a running hand
    std::atomic<int> won{0};

  protected:
    template <typename Work>
    void send(Work work) {
        asio::post(m_strand, [s = session, work = std::move(work)]() mutable { work(*s); });
    }
    void deliverTo(const boost::json::object& o) {
        if (o.contains("pid") && o.contains("name")) loggedIn = true;
    }

    Hub* m_hub = nullptr;
    asio::strand<asio::io_context::executor_type> m_strand;
    asio::steady_timer m_timer;
    std::mutex m_mutex;

  private:
    std::string m_device;
    std::string m_address;
};

// Plays at a table with bots: draws a while after his turn comes, puts the drawn tile down and
// times the broadcast of that discard. He opened the table, so he sits in seat 1.
class Mover : public Player {
  public:
    Mover(Hub& hub, asio::io_context& loop, std::string device)
        : Player(hub, loop, std::move(device)), m_nextHand(m_strand) {}
    void deliver(std::string frame) override {
        const auto o = boost::json::parse(frame).as_object();
        std::lock_guard lock(m_mutex);
        deliverTo(o);
        if (o.contains("com") && o.at("com") == "cr") m_opened = true;
        if (o.contains("oyuncu") && o.at("oyuncu").as_array().size() == 4 && m_opened) {
            m_opened = false;
            say(R"({"start":"-"})");
        }
        if (o.contains("mini")) nextTableSoon();
        if (o.contains("hand") && o.at("hand").is_array() && o.at("hand").as_array().size() == 15) {
            // He opens the hand: a tile of his own goes down first.
            discard(number(o.at("hand").as_array().back()));
        }
        if (o.contains("pull") && o.at("pull").is_int64() && number(o.at("f")) == 1) {
            discard(o.at("pull").as_int64());
        }
        if (o.contains("tile") && o.contains("f")) {
            if (number(o.at("f")) == 1 && m_sentAt) {
                const double ms =
                    std::chrono::duration<double, std::milli>(Steady::now() - *m_sentAt).count();
                m_timings.push_back({*m_sentAt, ms});
                m_sentAt.reset();
            } else if (number(o.at("t")) == 1) {
                m_timer.expires_after(kThinking);
                m_timer.async_wait([self = shared_from_this()](auto ec) {
                    if (!ec) self->say(R"({"tile":-2})");
                });
            }
        }
    }
    struct Timing {
        Steady::time_point at;
        double ms;
    };
    std::vector<Timing> timings() {
        std::lock_guard lock(m_mutex);
        return m_timings;
    }

  private:
    void discard(int64_t tile) {
        m_sentAt = Steady::now();
        say(R"({"tile":)" + std::to_string(tile) + "}");
    }
    // A table of his own again after a pause: there he opens the hand, with the stacked rack
    // (at the same table the next hand would open with a bot, which finishes at once).
    void nextTableSoon() {
        m_nextHand.expires_after(std::chrono::milliseconds(100));
        m_nextHand.async_wait([self = shared_from_this()](auto ec) {
            if (ec) return;
            self->say(R"(["lg"])");
            self->say(R"({"cr":[{"ucret":10,"gostergeli":0,"seri":0,"dual":0}]})");
        });
    }
    asio::steady_timer m_nextHand;
    bool m_opened = false;  // at a table just opened, waiting for its bots
    std::optional<Steady::time_point> m_sentAt;
    std::vector<Timing> m_timings;
};

inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

template <typename Done>
void waitFor(Done done) {
    const auto end = Steady::now() + std::chrono::seconds(120);
    while (!done() && Steady::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace okey::bench
