// What a rain of gifts and claims does to the other tables of the server: 200 players, each at a
// table of his own with bots, send gifts one after the other (each answered before the next), and
// 200 players in the lobby claim the daily bonus and the advert's reward every 50 ms, while 50
// players at other tables keep playing. Every paid gift and claim is a commit synced to the disk.
// The figure is the time from such a player's discard to its broadcast reaching him, in 1 s of
// calm and then in 3 s of gifts and claims: median and 99th percentile; and how many gifts were
// told. The server runs in this process on four event loops as in production, with its database
// on the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/store/bench_players.h"

namespace {

using namespace okey::bench;

constexpr int kGifters = 200;
constexpr int kClaimers = 200;
constexpr auto kCalm = std::chrono::seconds(1);
constexpr auto kRain = std::chrono::seconds(3);
constexpr auto kClaimEvery = std::chrono::milliseconds(50);
constexpr const char* kOpenTable = R"({"cr":[{"ucret":10,"gostergeli":0,"seri":0,"dual":0}]})";

// At a table of his own with three bots: a gift to seat 2, the next once the table has shown it
// (or refused it); after a table's ten a new table, where ten more may go.
class Gifter : public Player {
  public:
    using Player::Player;
    void deliver(std::string frame) override {
        const auto o = boost::json::parse(frame).as_object();
        std::lock_guard lock(m_mutex);
        deliverTo(o);
        if (o.contains("oyuncu") && o.at("oyuncu").as_array().size() == 4) seated = true;
        if (!raining) return;
        const bool answered = o.contains("gift") || o.contains("toast");
        if (answered) ++told;
        if (o.contains("com") && o.at("com") == "gx") {
            seated = false;
            say(R"(["lg"])");
            say(kOpenTable);
        } else if (answered || (o.contains("oyuncu") && seated)) {
            say(R"({"gift":1,"gt":2})");
        }
    }
    void start() {
        std::lock_guard lock(m_mutex);
        raining = true;
        say(R"({"gift":1,"gt":2})");
    }
    void stop() {
        std::lock_guard lock(m_mutex);
        raining = false;
    }
    std::atomic<bool> seated{false};
    std::atomic<int> told{0};

  private:
    bool raining = false;
};

// In the lobby: the bonus, the advert loaded and its reward, again and again.
class Claimer : public Player {
  public:
    using Player::Player;
    void deliver(std::string frame) override {
        const auto o = boost::json::parse(frame).as_object();
        std::lock_guard lock(m_mutex);
        deliverTo(o);
    }
    void start(Steady::time_point until) {
        asio::post(m_strand, [self = std::static_pointer_cast<Claimer>(shared_from_this()), until] {
            self->claim(until);
        });
    }

  private:
    void claim(Steady::time_point until) {
        if (Steady::now() >= until) return;
        say(R"(["bonus"])");
        say(R"(["ral"])");
        say(R"(["reward"])");
        m_timer.expires_after(kClaimEvery);
        m_timer.async_wait(
            [self = std::static_pointer_cast<Claimer>(shared_from_this()), until](auto ec) {
                if (!ec) self->claim(until);
            });
    }
};

void BM_MovesWhileGiftsAndClaims(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("okey-gifts-claims-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        Options options;
        options.botDelaySeconds = 0;
        options.botPaceSeconds = 0;
        options.turnSeconds = 600;
        options.signupsPerHour = 0;
        options.loginsPerMinute = 0;
        options.advertSeconds = 0;
        options.pictureToken = "t";
        options.dealTiles = kDeal;
        auto db = std::make_unique<Database>(dir / "okey.sqlite");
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

        std::vector<std::shared_ptr<Gifter>> gifters;
        std::vector<std::shared_ptr<Claimer>> claimers;
        std::vector<std::shared_ptr<Mover>> movers;
        for (int i = 0; i < kGifters; ++i) {
            gifters.push_back(
                std::make_shared<Gifter>(hub, *loops[i % kLoops], "gifter-" + std::to_string(i)));
        }
        for (int i = 0; i < kClaimers; ++i) {
            // An address each: the advert's payments are counted per address too.
            claimers.push_back(std::make_shared<Claimer>(
                hub, *loops[i % kLoops], "claimer-" + std::to_string(i),
                "198.51." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1)));
        }
        for (int i = 0; i < kPlayers; ++i) {
            movers.push_back(
                std::make_shared<Mover>(hub, *loops[i % kLoops], "mover-" + std::to_string(i)));
        }
        for (auto& p : gifters) p->open();
        for (auto& p : claimers) p->open();
        for (auto& p : movers) p->open();
        const auto loggedIn = [](const auto& players) {
            return std::all_of(players.begin(), players.end(),
                               [](auto& p) { return p->loggedIn.load(); });
        };
        waitFor([&] { return loggedIn(gifters) && loggedIn(claimers) && loggedIn(movers); });
        for (auto& p : gifters) p->say(kOpenTable);
        for (auto& p : movers) p->say(kOpenTable);
        waitFor([&] {
            return std::all_of(gifters.begin(), gifters.end(),
                               [](auto& p) { return p->seated.load(); });
        });
        std::this_thread::sleep_for(std::chrono::seconds(1));

        const auto calmFrom = Steady::now();
        std::this_thread::sleep_for(kCalm);
        const auto rainFrom = Steady::now();
        for (auto& p : gifters) p->start();
        for (auto& p : claimers) p->start(rainFrom + kRain);
        std::this_thread::sleep_until(rainFrom + kRain);
        for (auto& p : gifters) p->stop();
        const auto rainTo = Steady::now();
        // The broadcasts of moves made in the rain that a stalled loop still owes.
        std::this_thread::sleep_for(std::chrono::seconds(2));

        std::vector<double> calm;
        std::vector<double> rain;
        for (auto& p : movers) {
            for (const auto& t : p->timings()) {
                if (t.at >= calmFrom && t.at < rainFrom) calm.push_back(t.ms);
                if (t.at >= rainFrom && t.at < rainTo) rain.push_back(t.ms);
            }
        }
        int told = 0;
        for (auto& p : gifters) told += p->told.load();
        state.counters["rain_p50_ms"] = percentile(rain, 0.5);
        state.counters["rain_p99_ms"] = percentile(rain, 0.99);
        state.counters["rain_moves"] = static_cast<double>(rain.size());
        state.counters["calm_p50_ms"] = percentile(calm, 0.5);
        state.counters["calm_p99_ms"] = percentile(calm, 0.99);
        state.counters["calm_moves"] = static_cast<double>(calm.size());
        state.counters["gifts_told_per_s"] =
            told / std::chrono::duration<double>(rainTo - rainFrom).count();

        for (auto& p : movers) p->say(R"(["lg"])");
        for (auto& p : gifters) p->say(R"(["lg"])");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        db->flush();
        guards.clear();
        for (auto& loop : loops) loop->stop();
        for (auto& t : threads) t.join();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MovesWhileGiftsAndClaims)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
