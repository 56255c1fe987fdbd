// Store figures with a populated accounts table: a player's place (rankOf), a login of a known
// device, a sign-up, and the latency of a single commit (median, 99th percentile and worst, since
// a write-ahead-log checkpoint inside a commit shows only in the tail).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/store/database.h"

namespace {

using okey::server::Database;

constexpr int64_t kAccounts = 100000;

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

// A data folder of its own per process, on the same disk as a real server's, with kAccounts
// players whose chips are spread the way a running server's are (most near the sign-up grant).
struct Store {
    std::filesystem::path dir;
    std::unique_ptr<Database> db;

    Store() {
        dir = std::filesystem::temp_directory_path() /
              ("okey-store-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto file = dir / "okey.sqlite";
        Database(file).createBot("Bot", 1000000);  // makes the schema
        sqlite3* raw = nullptr;
        sqlite3_open(file.c_str(), &raw);
        exec(raw, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO accounts (device_id, name, chips, created_at) "
                           "VALUES (?, ?, ?, 0)",
                           -1, &insert, nullptr);
        std::mt19937_64 random(7);
        std::lognormal_distribution<double> chips(std::log(10000.0), 1.0);
        for (int64_t i = 0; i < kAccounts; ++i) {
            const std::string device = "bench-device-" + std::to_string(i);
            const std::string name = "Oyuncu" + std::to_string(i);
            sqlite3_bind_text(insert, 1, device.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, static_cast<int64_t>(chips(random)));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec(raw, "COMMIT");
        sqlite3_close(raw);
        db = std::make_unique<Database>(file);
    }
    ~Store() {
        db.reset();
        std::filesystem::remove_all(dir);
    }
};

Store& store() {
    static Store s;
    return s;
}

// The bot comes first, so the players hold ids 2..kAccounts+1.
int64_t randomPlayer(std::mt19937_64& random) {
    return 2 + static_cast<int64_t>(random() % kAccounts);
}

void BM_RankOf(benchmark::State& state) {
    Database& db = *store().db;
    std::mt19937_64 random(1);
    for (auto _ : state) benchmark::DoNotOptimize(db.rankOf(randomPlayer(random)));
}
BENCHMARK(BM_RankOf)->Unit(benchmark::kMicrosecond);

// The player with the fewest chips: every other player is ahead of him.
void BM_RankOfLast(benchmark::State& state) {
    Database& db = *store().db;
    db.settleHand(db.openHand(1, {{2, db.balance(2)}}), {{1, db.balance(2), "win"}}, {}, {}, {});
    for (auto _ : state) benchmark::DoNotOptimize(db.rankOf(2));
}
BENCHMARK(BM_RankOfLast)->Unit(benchmark::kMicrosecond);

// What the store does for a returning player's login: find the device's account, then his place.
void BM_LoginKnownDevice(benchmark::State& state) {
    Database& db = *store().db;
    std::mt19937_64 random(2);
    for (auto _ : state) {
        const auto device = "bench-device-" + std::to_string(random() % kAccounts);
        const auto account = db.findDeviceAccount(device);
        benchmark::DoNotOptimize(db.rankOf(account->id));
    }
}
BENCHMARK(BM_LoginKnownDevice)->Unit(benchmark::kMicrosecond);

// A new device: a guest account with its sign-up chips, then its place.
void BM_SignUp(benchmark::State& state) {
    Database& db = *store().db;
    static int64_t next = 0;
    for (auto _ : state) {
        const auto account = db.createDeviceAccount("bench-new-" + std::to_string(next++));
        benchmark::DoNotOptimize(db.rankOf(account.id));
    }
}
BENCHMARK(BM_SignUp)->Unit(benchmark::kMicrosecond);

// One grant is one committed transaction (a balance and a ledger row). Enough of them that the
// log fills many times over, so the tail shows what a checkpoint costs the commit it lands in:
// back to back (Arg 0), and paced to Arg commits a second, nearer a busy server.
void BM_Commit(benchmark::State& state) {
    Database& db = *store().db;
    std::mt19937_64 random(3);
    const auto gap = state.range(0) > 0 ? std::chrono::nanoseconds(1000000000 / state.range(0))
                                        : std::chrono::nanoseconds(0);
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (gap.count() > 0) {
            state.PauseTiming();
            next += gap;
            std::this_thread::sleep_until(next);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        db.grant(randomPlayer(random), 1, "bonus");
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double p) {
        return micros[static_cast<size_t>(p * static_cast<double>(micros.size() - 1))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    // Counts, steadier than a far percentile on a busy machine.
    state.counters["over_2ms"] =
        static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 2000.0));
    state.counters["over_5ms"] =
        static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 5000.0));
    state.counters["log_kb"] =
        static_cast<double>(std::filesystem::file_size(store().dir / "okey.sqlite-wal") / 1024);
}
BENCHMARK(BM_Commit)->Unit(benchmark::kMicrosecond)->Arg(0)->Iterations(20000);
BENCHMARK(BM_Commit)->Unit(benchmark::kMicrosecond)->Arg(2000)->Iterations(10000);
BENCHMARK(BM_Commit)->Unit(benchmark::kMicrosecond)->Arg(400)->Iterations(4000);

// Hands from their stakes to their settlement, from several threads at once as tables on several
// event loops settle them: each waits until its settlement is in the file, and the writer puts
// whatever arrived meanwhile into one commit, one sync of the disk for all of them.
void BM_SettleHands(benchmark::State& state) {
    Database& db = *store().db;
    std::mt19937_64 random(100 + static_cast<uint64_t>(state.thread_index()));
    for (auto _ : state) {
        const int64_t a = randomPlayer(random);
        const int64_t b = randomPlayer(random);
        try {
            const int64_t hand = db.openHand(1, {{a, 1}, {b, 1}});
            db.settleHand(hand, {{a, 2, "win"}}, {}, {a, b}, a);
        } catch (const std::exception&) {
            // the same player twice, or one without a chip: another pair next time
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettleHands)
    ->Unit(benchmark::kMicrosecond)
    ->Threads(1)
    ->Threads(8)
    ->Threads(64)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
