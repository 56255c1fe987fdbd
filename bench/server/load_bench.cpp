// Load figure of the game server: N clients over TLS on loopback, each at its own table with
// three bots, playing as fast as the server's rate limit allows. Prints hands per second and
// the time from a move to its broadcast coming back (median and 99th percentile).
//
//   bench_server [--clients N[,N...]] [--seconds S] [--bot-pace S]
//
// The bots' pace defaults to 0.05 s: with 0 every table's bots run back to back and the figure
// measures how fast bots can think on this machine rather than how fast moves come back.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/playing_client.h"
#include "tests/e2e/server_process.h"

namespace {

using namespace okey::e2e;

struct Figures {
    int clients = 0;
    int connected = 0;
    double seconds = 0;
    int64_t hands = 0;
    size_t moves = 0;
    double p50 = 0;
    double p99 = 0;
    double worst = 0;
};

double percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto index = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

Figures measure(int clients, double seconds, const std::string& botPace) {
    // Every client of the load is a new guest from the loopback address.
    std::vector<std::string> args = {"--bot-delay",        "0", "--bot-pace", botPace,
                                     "--signups-per-hour", "0"};
    // Extra server flags for experiments, e.g. OKEY_BENCH_SERVER_ARGS="--threads 4".
    if (const char* extra = std::getenv("OKEY_BENCH_SERVER_ARGS")) {
        std::string word;
        for (const char* c = extra;; ++c) {
            if (*c == ' ' || *c == '\0') {
                if (!word.empty()) args.push_back(word);
                word.clear();
                if (*c == '\0') break;
            } else {
                word += *c;
            }
        }
    }
    ServerProcess server(args, "bench");
    net::io_context io;
    auto tls = clientTls((server.dataDir() / "ca.pem").string());
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<int64_t> hands{0};
    std::atomic<bool> measuring{false};
    std::vector<std::unique_ptr<PlayingClient>> players;
    for (int i = 0; i < clients; ++i) {
        auto player =
            std::make_unique<PlayingClient>(io, tls, server.port(), "bench-" + std::to_string(i),
                                            1 << 30, static_cast<uint32_t>(i + 1));
        player->handEnded = [&](int) {
            if (measuring) ++hands;
        };
        player->moveSeen = [&](double ms) {
            if (!measuring) return;
            std::lock_guard lock(mutex);
            latencies.push_back(ms);
        };
        players.push_back(std::move(player));
    }
    for (auto& p : players) p->start();
    unsigned threads = std::max(2u, std::min(12u, std::thread::hardware_concurrency()));
    if (const char* count = std::getenv("OKEY_BENCH_CLIENT_THREADS")) {
        threads = static_cast<unsigned>(std::max(1, std::atoi(count)));
    }
    std::vector<std::thread> pool;
    auto guard = net::make_work_guard(io);
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back([&io] { io.run(); });

    // Warm-up: every client logged in, seated with its bots, the first hand under way.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    measuring = true;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    measuring = false;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    Figures f;
    f.clients = clients;
    f.seconds = elapsed;
    f.hands = hands;
    std::map<std::string, int> errors;
    for (auto& p : players) {
        f.connected += p->closed() ? 0 : 1;
        if (p->closed()) ++errors[p->connection().error()];
    }
    for (const auto& [error, count] : errors) {
        std::fprintf(stderr, "  %d clients lost: %s\n", count, error.c_str());
    }
    {
        std::lock_guard lock(mutex);
        std::sort(latencies.begin(), latencies.end());
        f.moves = latencies.size();
        f.p50 = percentile(latencies, 0.50);
        f.p99 = percentile(latencies, 0.99);
        f.worst = latencies.empty() ? 0 : latencies.back();
    }
    for (auto& p : players) p->connection().close();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    guard.reset();
    io.stop();
    for (auto& t : pool) t.join();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = {100, 1000};
    double seconds = 15;
    std::string botPace = "0.05";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--clients") {
            counts.clear();
            std::string list = argv[i + 1];
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                counts.push_back(std::stoi(list.substr(at, comma - at)));
                at = comma + 1;
            }
        } else if (flag == "--seconds") {
            seconds = std::stod(argv[i + 1]);
        } else if (flag == "--bot-pace") {
            botPace = argv[i + 1];
        }
    }
    // Two sockets per client (ours and the server's, which inherits this limit).
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    for (int clients : counts) {
        const Figures f = measure(clients, seconds, botPace);
        std::printf(
            "server load: %d clients (%d connected), bots %s s, %.1f s: %lld hands, %.1f hands/s; "
            "%zu moves, move to broadcast p50 %.2f ms, p99 %.2f ms, worst %.2f ms\n",
            f.clients, f.connected, botPace.c_str(), f.seconds, static_cast<long long>(f.hands),
            static_cast<double>(f.hands) / f.seconds, f.moves, f.p50, f.p99, f.worst);
        std::fflush(stdout);
    }
    return 0;
}
