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
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/store/bench_players.h"

namespace {

using namespace okey::bench;

constexpr int kFinishers = 500;
constexpr int kBursts = 5;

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
        options.loginsPerMinute = 0;  // 550 logins from one address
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

        std::vector<std::pair<Steady::time_point, Steady::time_point>> bursts;
        std::vector<std::pair<Steady::time_point, Steady::time_point>> calm;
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
            const auto calmFrom = Steady::now();
            std::this_thread::sleep_for(kBurstWindow);  // every table dealt, nothing ending
            const auto start = Steady::now();
            calm.emplace_back(calmFrom, start);
            for (auto& p : finishers) p->say(kFinish);
            waitFor([&] {
                return std::all_of(finishers.begin(), finishers.end(),
                                   [&](auto& p) { return p->won.load() > burst; });
            });
            settling += std::chrono::duration<double>(Steady::now() - start).count();
            bursts.emplace_back(start, start + kBurstWindow);
            std::this_thread::sleep_until(start + kBurstWindow + std::chrono::milliseconds(300));
        }

        std::vector<double> during;
        std::vector<double> between;
        const auto within = [](const auto& windows, Steady::time_point at) {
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
