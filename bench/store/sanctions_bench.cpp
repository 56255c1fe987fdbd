// What a rain of the staff's sanctions does to the tables of the server: 100 staff members in the
// lobby each mute a player of their own and lift it again, one after the other (each answered
// before the next), while 50 players at tables with bots keep playing. Every sanction and every
// lift is a commit synced to the disk. The figure is the time from such a player's discard to
// its broadcast reaching him, in 1 s of calm and then in 3 s of sanctions: median and 99th
// percentile; and how many sanctions were answered. The server runs in this process on four
// event loops as in production, with its database on the disk.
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

constexpr int kStaff = 100;
constexpr auto kCalm = std::chrono::seconds(1);
constexpr auto kRain = std::chrono::seconds(3);
constexpr const char* kOpenTable = R"({"cr":[{"ucret":10,"gostergeli":0,"seri":0,"dual":0}]})";

// Mutes his player for a day, lifts it once told, mutes again once told, and so on.
class Sanctioner : public Player {
  public:
    Sanctioner(Hub& hub, asio::io_context& loop, std::string device, int64_t target)
        : Player(hub, loop, std::move(device)), m_target(std::to_string(target)) {}
    void deliver(std::string frame) override {
        const auto o = boost::json::parse(frame).as_object();
        std::lock_guard lock(m_mutex);
        deliverTo(o);
        if (!m_raining || !o.contains("toast")) return;
        ++told;
        next();
    }
    void start() {
        std::lock_guard lock(m_mutex);
        m_raining = true;
        next();
    }
    void stop() {
        std::lock_guard lock(m_mutex);
        m_raining = false;
    }
    std::atomic<int> told{0};

  private:
    void next() {
        m_lift = !m_lift;
        say(m_lift ? R"({"admin":[2, )" + m_target + ", 1]}"
                   : R"({"admin":[7, )" + m_target + "]}");
    }
    const std::string m_target;
    bool m_raining = false;
    bool m_lift = true;  // the first one mutes
};

void BM_MovesWhileSanctions(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("okey-sanctions-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        Options options;
        options.botDelaySeconds = 0;
        options.botPaceSeconds = 0;
        options.turnSeconds = 600;
        options.signupsPerHour = 0;
        options.loginsPerMinute = 0;
        options.pictureToken = "t";
        options.dealTiles = kDeal;
        auto db = std::make_unique<Database>(dir / "okey.sqlite");
        std::vector<int64_t> targets;
        for (int i = 0; i < kStaff; ++i) {
            options.staffPlayers.insert(db->createDeviceAccount("staff-" + std::to_string(i)).id);
            targets.push_back(db->createDeviceAccount("target-" + std::to_string(i)).id);
        }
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

        std::vector<std::shared_ptr<Sanctioner>> staff;
        std::vector<std::shared_ptr<Mover>> movers;
        for (int i = 0; i < kStaff; ++i) {
            staff.push_back(std::make_shared<Sanctioner>(hub, *loops[i % kLoops],
                                                         "staff-" + std::to_string(i), targets[i]));
        }
        for (int i = 0; i < kPlayers; ++i) {
            movers.push_back(
                std::make_shared<Mover>(hub, *loops[i % kLoops], "mover-" + std::to_string(i)));
        }
        for (auto& p : staff) p->open();
        for (auto& p : movers) p->open();
        const auto loggedIn = [](const auto& players) {
            return std::all_of(players.begin(), players.end(),
                               [](auto& p) { return p->loggedIn.load(); });
        };
        waitFor([&] { return loggedIn(staff) && loggedIn(movers); });
        for (auto& p : movers) p->say(kOpenTable);
        std::this_thread::sleep_for(std::chrono::seconds(1));

        const auto calmFrom = Steady::now();
        std::this_thread::sleep_for(kCalm);
        const auto rainFrom = Steady::now();
        for (auto& p : staff) p->start();
        std::this_thread::sleep_until(rainFrom + kRain);
        for (auto& p : staff) p->stop();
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
        for (auto& p : staff) told += p->told.load();
        state.counters["rain_p50_ms"] = percentile(rain, 0.5);
        state.counters["rain_p99_ms"] = percentile(rain, 0.99);
        state.counters["rain_moves"] = static_cast<double>(rain.size());
        state.counters["calm_p50_ms"] = percentile(calm, 0.5);
        state.counters["calm_p99_ms"] = percentile(calm, 0.99);
        state.counters["calm_moves"] = static_cast<double>(calm.size());
        state.counters["sanctions_told_per_s"] =
            told / std::chrono::duration<double>(rainTo - rainFrom).count();

        for (auto& p : movers) p->say(R"(["lg"])");
        for (auto& p : staff) p->say(R"(["lg"])");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        db->flush();
        guards.clear();
        for (auto& loop : loops) loop->stop();
        for (auto& t : threads) t.join();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MovesWhileSanctions)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
