// What a burst of hand ends does to the other tables of the server: 500 players, each alone
// with bots at a table of his own, finish their hands at the same moment (so 500 settlements
// reach the store at once), while 50 players at other tables keep playing. The figure is the
// time from such a player's discard to its broadcast reaching him, during the bursts (the first
// 250 ms of each) and in the 250 ms of calm before each (every table dealt, no hand ending):
// median and 99th percentile; and how fast the bursts' hands were settled and told. The server runs
// in this process on four event loops as in production, with its database on the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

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

namespace {

using namespace okey::server;
namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

constexpr int kLoops = 4;
constexpr int kFinishers = 500;
constexpr int kPlayers = 50;
constexpr int kBursts = 5;
// A playing player's pace: his draw this long after his turn came.
constexpr auto kThinking = std::chrono::milliseconds(20);
// The moves counted as made during a burst: those sent this long from its start.
constexpr auto kBurstWindow = std::chrono::milliseconds(250);

// The indicator, then the first player's rack: red 1-7 and blue 1-7, finished with black 13.
const std::vector<int> kDeal = {49, 1, 2, 3, 4, 5, 6, 7, 27, 28, 29, 30, 31, 32, 33, 26};
const std::string kFinish = R"({"hand":[[1,2,3,4,5,6,7],[27,28,29,30,31,32,33]],"b":26})";

int64_t number(const boost::json::value& v) {
    if (v.is_string()) return std::stoll(std::string(v.as_string()));
    return v.to_number<int64_t>();
}

// One connection as the network layer makes it: a session on a strand of one event loop. Its
// frames come from its own strand and from its table's, so what it keeps is under a lock.
class Player : public Transport, public std::enable_shared_from_this<Player> {
  public:
    Player(Hub& hub, asio::io_context& loop, std::string device)
        : m_strand(asio::make_strand(loop)), m_timer(m_strand), m_device(std::move(device)) {
        m_hub = &hub;
    }
    void open() {
        session = std::make_shared<ClientSession>(*m_hub, weak_from_this(), m_strand, "192.0.2.9");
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
};

// Opens a table of his own and waits with the finished rack for the signal.
class Finisher : public Player {
  public:
    using Player::Player;
    void deliver(std::string frame) override {
        const auto o = boost::json::parse(frame).as_object();
        std::lock_guard lock(m_mutex);
        deliverTo(o);
        if (o.contains("hand") && o.at("hand").is_array() && o.at("hand").as_array().size() == 15) {
            dealt = true;
        }
        if (o.contains("com") && o.at("com") == "w") ++won;
    }
    void openTable() {
        dealt = false;
        say(R"(["lg"])");
        say(R"({"cr":[{"ucret":10,"gostergeli":0,"seri":0,"dual":0}]})");
    }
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
                    std::chrono::duration<double, std::milli>(Clock::now() - *m_sentAt).count();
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
        Clock::time_point at;
        double ms;
    };
    std::vector<Timing> timings() {
        std::lock_guard lock(m_mutex);
        return m_timings;
    }

  private:
    void discard(int64_t tile) {
        m_sentAt = Clock::now();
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
    std::optional<Clock::time_point> m_sentAt;
    std::vector<Timing> m_timings;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

template <typename Done>
void waitFor(Done done) {
    const auto end = Clock::now() + std::chrono::seconds(120);
    while (!done() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void BM_MovesWhileHandsEnd(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("okey-hands-end-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        Options options;
        options.botDelaySeconds = 0;
        options.botPaceSeconds = 0;
        options.turnSeconds = 600;
        options.signupsPerHour = 0;
        options.pictureToken = "t";
        options.dealTiles = kDeal;
        auto db = std::make_unique<Database>(dir / "okey.sqlite");
        // Declared before the hub and the bots, so what the loops still hold goes after them.
        std::vector<std::unique_ptr<asio::io_context>> loops;
        std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
        for (int i = 0; i < kLoops; ++i) {
            loops.push_back(std::make_unique<asio::io_context>(1));
            guards.push_back(asio::make_work_guard(*loops.back()));
        }
        BotRoster bots(*db, 7);
        Hub hub(loops.front()->get_executor(), *db, options, bots);
        std::vector<std::thread> threads;
        for (auto& loop : loops) threads.emplace_back([&l = *loop] { l.run(); });

        std::vector<std::shared_ptr<Finisher>> finishers;
        std::vector<std::shared_ptr<Mover>> movers;
        for (int i = 0; i < kFinishers; ++i) {
            finishers.push_back(std::make_shared<Finisher>(hub, *loops[i % kLoops],
                                                           "finisher-" + std::to_string(i)));
        }
        for (int i = 0; i < kPlayers; ++i) {
            movers.push_back(
                std::make_shared<Mover>(hub, *loops[i % kLoops], "mover-" + std::to_string(i)));
        }
        for (auto& p : finishers) p->open();
        for (auto& p : movers) p->open();
        waitFor([&] {
            return std::all_of(finishers.begin(), finishers.end(),
                               [](auto& p) { return p->loggedIn.load(); }) &&
                   std::all_of(movers.begin(), movers.end(),
                               [](auto& p) { return p->loggedIn.load(); });
        });
        for (auto& p : movers) p->say(R"({"cr":[{"ucret":10,"gostergeli":0,"seri":0,"dual":0}]})");
        std::this_thread::sleep_for(std::chrono::seconds(1));

        std::vector<std::pair<Clock::time_point, Clock::time_point>> bursts;
        std::vector<std::pair<Clock::time_point, Clock::time_point>> calm;
        double settling = 0;
        for (int burst = 0; burst < kBursts; ++burst) {
            for (auto& p : finishers) p->openTable();
            // Once his bots sit, his hand starts when he asks.
            waitFor([&] {
                bool all = true;
                for (auto& p : finishers) {
                    if (p->dealt) continue;
                    all = false;
                    p->say(R"({"start":"-"})");
                }
                if (!all) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return all;
            });
            const auto calmFrom = Clock::now();
            std::this_thread::sleep_for(kBurstWindow);  // every table dealt, nothing ending
            const auto start = Clock::now();
            calm.emplace_back(calmFrom, start);
            for (auto& p : finishers) p->say(kFinish);
            waitFor([&] {
                return std::all_of(finishers.begin(), finishers.end(),
                                   [&](auto& p) { return p->won.load() > burst; });
            });
            settling += std::chrono::duration<double>(Clock::now() - start).count();
            bursts.emplace_back(start, start + kBurstWindow);
            std::this_thread::sleep_until(start + kBurstWindow + std::chrono::milliseconds(300));
        }

        std::vector<double> during;
        std::vector<double> between;
        const auto within = [](const auto& windows, Clock::time_point at) {
            return std::any_of(windows.begin(), windows.end(),
                               [&](auto& w) { return at >= w.first && at < w.second; });
        };
        for (auto& p : movers) {
            for (const auto& t : p->timings()) {
                if (within(bursts, t.at)) during.push_back(t.ms);
                if (within(calm, t.at)) between.push_back(t.ms);
            }
        }
        state.counters["burst_p50_ms"] = percentile(during, 0.5);
        state.counters["burst_p99_ms"] = percentile(during, 0.99);
        state.counters["burst_moves"] = static_cast<double>(during.size());
        state.counters["calm_p50_ms"] = percentile(between, 0.5);
        state.counters["calm_p99_ms"] = percentile(between, 0.99);
        state.counters["calm_moves"] = static_cast<double>(between.size());
        state.counters["settled_per_s"] = kFinishers * kBursts / settling;

        for (auto& p : movers) p->say(R"(["lg"])");
        for (auto& p : finishers) p->say(R"(["lg"])");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        db->flush();
        guards.clear();
        for (auto& loop : loops) loop->stop();
        for (auto& t : threads) t.join();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MovesWhileHandsEnd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
