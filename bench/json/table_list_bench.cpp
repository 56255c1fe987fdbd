/*
 * Times the parsing of one 200-table list with bare Boost.JSON, and its parsing through the
 * project's own JSON classes followed by a read of every field as text. Both benchmarks work on
 * the same message and report bytes processed, so their rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <boost/json.hpp>
#include <string>

#include "platform/json/json.h"

namespace {

// These must stay the keys that the message below writes, as the reading benchmark looks up each
// one in every entry.
constexpr const char* kFields[] = {"canak", "gameId",     "ucret", "name", "kisi",
                                   "seri",  "gostergeli", "lock",  "dual"};

// A full table list of a busy room, as the server sends it: ids and chips come both as strings and
// as numbers, names carry Turkish letters.
std::string tableListMessage() {
    const char* names[] = {"Ayşe Yılmaz", "Mehmet Öztürk", "Gülşen Çelik", "İbrahim Doğan",
                           "Şükrü Kaya",  "Özge Aydın",    "Ümit Güneş",   "Çağrı Yıldız"};
    std::string text = R"({"gamelist":[)";
    for (int i = 0; i < 200; ++i) {
        if (i > 0) text += ',';
        // Stakes run from 1000 to 50000 and then repeat: entry 51 has a stake of 2000 and, as 51 %
        // 3 is 0, a "canak" of 4000.
        const long long stake = 1000LL * (1 + i % 50);
        text += R"({"canak":")" + std::to_string(stake * (2 + i % 3)) + R"(","gameId":)" +
                std::to_string(4500000 + i * 37) + R"(,"ucret":")" + std::to_string(stake) +
                R"(","name":")" + names[i % 8] + R"(","kisi":)" + std::to_string(1 + i % 4) +
                R"(,"seri":")" + (i % 2 ? "True" : "False") + R"(","gostergeli":")" +
                (i % 3 ? "True" : "False") + R"(","lock":)" + (i % 5 ? "false" : "true") +
                R"(,"dual":")" + (i % 7 ? "0" : "1") + R"("})";
    }
    text += "]}";
    return text;
}

// Built on the first call and kept, so later calls in the timed loops cost no rebuilding.
const std::string& message() {
    static const std::string text = tableListMessage();
    return text;
}

void BM_BareBoostParse(benchmark::State& state) {
    for (auto _ : state) {
        boost::json::value v = boost::json::parse(message());
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(message().size()));
}
BENCHMARK(BM_BareBoostParse);

void BM_ParseAndReadTableList(benchmark::State& state) {
    for (auto _ : state) {
        const auto doc = okey::json::Document::parse(message());
        const okey::json::Value list = doc.root()["gamelist"];
        std::size_t characters = 0;
        for (std::size_t i = 0; i < list.count(); ++i) {
            const okey::json::Value entry = list[i];
            // Adding up the sizes gives all 200 x 9 = 1800 reads a result that DoNotOptimize then
            // keeps alive.
            for (const char* field : kFields) characters += entry.text(field).size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(message().size()));
    state.counters["bytes"] = static_cast<double>(message().size());
}
BENCHMARK(BM_ParseAndReadTableList);

}  // namespace

BENCHMARK_MAIN();
