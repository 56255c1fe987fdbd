// The client's connection over the real TLS socket on loopback. Latency: from the moment the
// server sends a frame to the end of its dispatch in the controller, with the loop asleep until
// the socket wakes it. Throughput: a burst of mixed lobby messages, frames per second from the
// first send to the dispatch of the last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/connection/client_over_tls.h"

namespace okey {
namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    return samples[at];
}

std::string onlineCount(int n) {
    return R"({"io":")" + std::to_string(n) + R"("})";
}

std::string tableList(int tables) {
    std::string out = R"({"gamelist":[)";
    for (int i = 0; i < tables; ++i) {
        if (i > 0) out += ',';
        out += R"({"gameId":")" + std::to_string(1000 + i) + R"(","name":"Masa )" +
               std::to_string(i) +
               R"(","kisi":"3","ucret":"10000","canak":"40000","seri":"0",)"
               R"("gostergeli":"1","lock":"0","dual":"0"})";
    }
    return out + "]}";
}

// What a lobby receives while the player looks at it, in one repeating pattern, and a count of
// players online at the end: the only frame that changes that count, so its dispatch marks the
// end of the burst.
std::vector<std::string> mixedStream(int frames, int finalCount) {
    const std::vector<std::string> pattern = {
        R"({"ioo":["12","40","7","0","3","250"]})",
        tableList(20),
        R"({"toast":"Turnuva başlıyor"})",
        R"({"zz":1})",
    };
    std::vector<std::string> stream;
    for (int i = 0; i + 1 < frames; ++i)
        stream.push_back(pattern[static_cast<std::size_t>(i) % pattern.size()]);
    stream.push_back(onlineCount(finalCount));
    return stream;
}

// Runs frames, each after a wake-up, until the "io" count on screen changes from `before`.
Clock::time_point dispatchUntilCountChanges(ClientOverTls& client, const std::string& before) {
    for (;;) {
        client.sleepUntilWoken();
        client.dispatch();
        const Clock::time_point done = Clock::now();
        const bool changed = client.onlineText() != before;
        client.finishFrame();
        if (changed) return done;
    }
}

// One frame, from the server's send to the end of its dispatch, in microseconds.
double sendAndDispatch(ClientOverTls& client, int count) {
    const std::string frame = onlineCount(count);
    const std::string before = client.onlineText();
    const Clock::time_point sent = Clock::now();
    client.server().send(frame);
    return microseconds(dispatchUntilCountChanges(client, before) - sent);
}

void BM_ArrivalToDispatch(benchmark::State& state) {
    ClientOverTls client;
    int count = 0;
    // The first frame after the opening is colder than the rest: it is shown on its own, and a
    // few more warm the path up before measuring.
    state.counters["first_frame_us"] = sendAndDispatch(client, ++count);
    for (int i = 0; i < 10; ++i) sendAndDispatch(client, ++count);

    std::vector<double> samples;
    for (auto _ : state) {
        const double us = sendAndDispatch(client, ++count);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    state.counters["median_us"] = percentile(samples, 0.5);
    state.counters["p99_us"] = percentile(samples, 0.99);
    state.counters["max_us"] = percentile(samples, 1.0);
}
BENCHMARK(BM_ArrivalToDispatch)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_MixedStreamThroughput(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    ClientOverTls client;
    std::vector<double> rates;
    double totalSeconds = 0;
    int count = 0;
    for (auto _ : state) {
        const std::vector<std::string> stream = mixedStream(frames, ++count);
        const std::string before = client.onlineText();
        const Clock::time_point start = Clock::now();
        for (const std::string& frame : stream) client.server().send(frame);
        const Clock::time_point done = dispatchUntilCountChanges(client, before);
        const double seconds = std::chrono::duration<double>(done - start).count();
        totalSeconds += seconds;
        rates.push_back(frames / seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["frames_per_s"] =
        static_cast<double>(frames) * static_cast<double>(state.iterations()) / totalSeconds;
    state.counters["median_frames_per_s"] = percentile(rates, 0.5);
}
BENCHMARK(BM_MixedStreamThroughput)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace okey

BENCHMARK_MAIN();
