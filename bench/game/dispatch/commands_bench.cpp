// Throughput of the incoming path of one received frame: JSON parse, then `Commands` into
// handlers that do nothing, over a stream mixed like a busy table (turns, discards, draws, chat,
// seat lists, a table list, com codes and messages nobody handles).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/dispatch/commands.h"
#include "platform/json/json.h"

namespace {

std::string tableList(int rows) {
    std::string out = R"({"gamelist":[)";
    for (int i = 0; i < rows; ++i) {
        if (i > 0) out += ',';
        out += R"({"canak":"40000","gameId":")" + std::to_string(1000 + i) +
               R"(","ucret":"10000","name":"Masa )" + std::to_string(i) +
               R"(","kisi":"3","seri":"1","gostergeli":"0","lock":"0","dual":"0"})";
    }
    return out + "]}";
}

std::vector<std::string> mixedStream() {
    const std::string seats =
        R"({"oyuncu":[{"p":"1","name":"Ayşe","score":"125000","uid":"3000123","pid":"11","m":"1"},)"
        R"({"p":"2","name":"Mehmet","score":"98000","uid":"42","pid":"12","m":"0"},)"
        R"({"p":"3","name":"Bot 1","score":"50000","uid":"7","pid":"13","m":"0"}],"x":{"t":"2"}})";
    return {
        R"({"t":"2","x":{"s":"15"}})",
        R"({"tile":"44","f":"1","t":"2"})",
        R"({"pull":"-1"})",
        R"({"nget":[2,44]})",
        R"({"tile":"17","f":"2","t":"3"})",
        R"({"chat":[{"p":"2","name":"Mehmet","msg":"Kolay gelsin \"abi\""}]})",
        R"({"io":"1520"})",
        R"({"com":"wb"})",
        R"({"com":"re"})",
        R"({"fcanak":"40000"})",
        seats,
        R"({"izleyici":[{"name":"Zeynep","uid":"9","pid":"14","score":"700"}]})",
        R"({"toast":"Masa sahibi sohbeti kapattı."})",
        R"({"unknown":"1"})",
        R"({"userfc":[{"target":"11"},{"target":"12"}]})",
        tableList(20),
    };
}

// Every key and code with a handler that does nothing, as a client whose parts are all wired.
okey::Commands silentCommands() {
    okey::Commands commands;
    const auto nothing = [](const okey::json::Value&) {};
    for (const std::string& key : commands.unhandled()) {
        if (key.starts_with("com ")) {
            commands.onCom(std::string_view(key).substr(4), nothing);
        } else {
            commands.on(key, nothing);
        }
    }
    return commands;
}

void BM_ParseAndDispatch(benchmark::State& state) {
    const std::vector<std::string> frames = mixedStream();
    const okey::Commands commands = silentCommands();
    std::size_t i = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string& frame = frames[i];
        const okey::json::Document doc = okey::json::Document::parse(frame);
        commands(doc.root());
        bytes += frame.size();
        i = (i + 1) % frames.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ParseAndDispatch);

// The key tests alone, on frames parsed beforehand, to see how much of the cost is the tables.
void BM_DispatchOnly(benchmark::State& state) {
    std::vector<okey::json::Document> docs;
    for (const std::string& frame : mixedStream()) {
        docs.push_back(okey::json::Document::parse(frame));
    }
    const okey::Commands commands = silentCommands();
    std::size_t i = 0;
    for (auto _ : state) {
        commands(docs[i].root());
        i = (i + 1) % docs.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchOnly);

}  // namespace

BENCHMARK_MAIN();
