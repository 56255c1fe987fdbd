// The leaderboards with 100,000 players: the frame of each board as a client asks for it (the
// query along its index and the rows made into JSON), and what a hand's end adds to the week's
// figures. Medians of nine runs; the goal is under 5 ms an answer.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "server/clock.h"
#include "server/rankings/rankings.h"
#include "server/rankings/week.h"
#include "server/store/database.h"

namespace {

using okey::server::Clock;
using okey::server::Database;
using okey::server::Rankings;

constexpr int64_t kPlayers = 100000;
constexpr int64_t kBots = 200;

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

// A statement that throws on a failed step, for filling the tables quickly.
class Insert {
  public:
    Insert(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert& bind(int i, int64_t v) {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Insert& bind(int i, const std::string& v) {
        sqlite3_bind_text(m_stmt, i, v.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    void run() {
        if (sqlite3_step(m_stmt) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
    }

  private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// A data folder of its own per process with kPlayers players and kBots bots, spread the way a
// running server's are: chips mostly near the sign-up grant, hands played from none to
// thousands (bots most of all), and this week's and last week's results for most players.
struct Boards {
    std::filesystem::path dir;
    Clock clock;
    std::unique_ptr<Database> db;
    std::unique_ptr<Rankings> rankings;

    Boards() {
        dir = std::filesystem::temp_directory_path() /
              ("okey-rankings-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto file = dir / "okey.sqlite";
        {
            // The schema, with the boards' tables and indexes.
            Database schema(file);
            Rankings boards(schema, clock);
        }
        const int64_t week = okey::server::weekStartOf(clock.unixSeconds());
        sqlite3* raw = nullptr;
        sqlite3_open(file.c_str(), &raw);
        exec(raw, "BEGIN");
        {
            Insert account(raw,
                           "INSERT INTO accounts (id, device_id, name, chips, bot, created_at) "
                           "VALUES (?, ?, ?, ?, ?, 0)");
            Insert stats(raw, "INSERT INTO stats (account_id, played, won) VALUES (?, ?, ?)");
            Insert weekly(raw,
                          "INSERT INTO weekly_results (week_start, account_id, won) "
                          "VALUES (?, ?, ?)");
            std::mt19937_64 random(11);
            std::lognormal_distribution<double> chips(std::log(10000.0), 1.0);
            std::lognormal_distribution<double> hands(std::log(40.0), 1.5);
            std::normal_distribution<double> won(0.0, 3000.0);
            std::bernoulli_distribution plays(0.6);
            for (int64_t id = 1; id <= kPlayers + kBots; ++id) {
                const bool bot = id > kPlayers;
                account.bind(1, id)
                    .bind(2, "bench-device-" + std::to_string(id))
                    .bind(3, (bot ? "Bot" : "Oyuncu") + std::to_string(id))
                    .bind(4, static_cast<int64_t>(chips(random)))
                    .bind(5, bot ? 1 : 0)
                    .run();
                const auto played = static_cast<int64_t>(hands(random) * (bot ? 50 : 1));
                stats.bind(1, id).bind(2, played).bind(3, played / 4).run();
                if (bot) continue;
                for (int64_t start : {week, week - okey::server::kWeekSeconds}) {
                    if (plays(random)) {
                        weekly.bind(1, start).bind(2, id).bind(3,
                                                               static_cast<int64_t>(won(random)));
                        weekly.run();
                    }
                }
            }
        }
        // No ANALYZE: a server never runs one, so the query plans are those it gets.
        exec(raw, "COMMIT");
        sqlite3_close(raw);
        db = std::make_unique<Database>(file);
        rankings = std::make_unique<Rankings>(*db, clock);
    }
    ~Boards() {
        rankings.reset();
        db.reset();
        std::filesystem::remove_all(dir);
    }
};

Boards& boards() {
    static Boards b;
    return b;
}

void BM_LeadersByChips(benchmark::State& state) {
    Rankings& r = *boards().rankings;
    for (auto _ : state) benchmark::DoNotOptimize(r.leaders());
}
BENCHMARK(BM_LeadersByChips)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// This week's best and last week's winner: two walks along the week index.
void BM_WeeklyWithLastWeeksWinner(benchmark::State& state) {
    Rankings& r = *boards().rankings;
    for (auto _ : state) benchmark::DoNotOptimize(r.weekly());
}
BENCHMARK(BM_WeeklyWithLastWeeksWinner)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The bots have played the most hands; the walk passes over them.
void BM_ExperienceByHandsPlayed(benchmark::State& state) {
    Rankings& r = *boards().rankings;
    for (auto _ : state) benchmark::DoNotOptimize(r.experience());
}
BENCHMARK(BM_ExperienceByHandsPlayed)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// A four-player hand's end as the week's figures see it (the hand itself is not timed).
void BM_CountAHandInTheWeek(benchmark::State& state) {
    Boards& b = boards();
    std::mt19937_64 random(5);
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t first = 1 + static_cast<int64_t>(random() % (kPlayers - 4));
        const int64_t hand =
            b.db->openHand(1, {{first, 1}, {first + 1, 1}, {first + 2, 1}, {first + 3, 1}});
        b.db->settleHand(hand, {{first, 4, "win"}}, {}, {first, first + 1, first + 2, first + 3},
                         first);
        state.ResumeTiming();
        b.rankings->handSettled(hand);
    }
}
BENCHMARK(BM_CountAHandInTheWeek)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
