// What one call on the cluster bus costs against a real Redis (started by scripts/engine.sh for
// the run, on its socket file): a shared count, a presence look-up, and a message from one
// node to another and back (the delivery a table's frame to a player on another node takes,
// twice). The in-process bus alone, for comparison.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "server/cluster/local_bus.h"
#include "server/cluster/redis_bus.h"
#include "tests/cluster/engine_process.h"

namespace {

using namespace okey::server;
using okey::cluster_test::EngineProcess;
using okey::cluster_test::ScratchFolder;

// One Redis for the whole run.
const std::string& redisAddress() {
    static ScratchFolder scratch("bench-bus");
    static EngineProcess redis("redis", scratch.path() / "redis");
    return redis.address();
}

RedisBus::Settings node(int id) {
    RedisBus::Settings settings;
    settings.url = redisAddress();
    settings.node = id;
    return settings;
}

void BM_RedisCount(benchmark::State& state) {
    RedisBus bus(node(1));
    Clock clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            allowedByCount(bus, "bench:count", 100, std::chrono::hours(1), clock));
}
BENCHMARK(BM_RedisCount)->UseRealTime();

void BM_RedisNodeOfPlayer(benchmark::State& state) {
    RedisBus bus(node(1));
    bus.playerArrived(77);
    for (auto _ : state) benchmark::DoNotOptimize(bus.nodeOfPlayer(77));
}
BENCHMARK(BM_RedisNodeOfPlayer)->UseRealTime();

// Node 1 sends to node 2, whose receiver answers to node 1: one iteration is both ways.
void BM_RedisRoundTrip(benchmark::State& state) {
    RedisBus one(node(1)), two(node(2));
    std::mutex mutex;
    std::condition_variable back;
    bool answered = false;
    two.receive([&](std::string_view message) { two.deliver(1, message); });
    one.receive([&](std::string_view) {
        std::lock_guard lock(mutex);
        answered = true;
        back.notify_one();
    });
    while (!one.ready() || !two.ready()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto _ : state) {
        std::unique_lock lock(mutex);
        answered = false;
        one.deliver(2, R"({"tile":17,"f":1,"t":2})");
        back.wait(lock, [&] { return answered; });
    }
}
BENCHMARK(BM_RedisRoundTrip)->UseRealTime();

void BM_LocalCount(benchmark::State& state) {
    LocalBus bus;
    Clock clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            allowedByCount(bus, "bench:count", 100, std::chrono::hours(1), clock));
}
BENCHMARK(BM_LocalCount);

}  // namespace

BENCHMARK_MAIN();
