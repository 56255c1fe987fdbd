// The table chat relay of the game server: one line from a seated player to the four seats and
// twenty spectators of his table, through the table's strand (posting, cleaning the line, the
// mute look-up, one frame for all, the deliveries). The connections only count what they get.
#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>
#include <memory>
#include <string>
#include <vector>

#include "server/config/options.h"
#include "server/lobby/bot_roster.h"
#include "server/lobby/hub.h"
#include "server/protocol/request.h"
#include "server/store/database.h"
#include "server/table/table.h"

namespace {

using namespace okey::server;

class CountingPeer : public Peer {
  public:
    void send(std::string) override { ++frames; }
    size_t frames = 0;
};

struct BusyTable {
    BusyTable() : bots(db, 1), hub(io.get_executor(), db, options, bots) {
        TableSettings settings;
        settings.room = 1;
        settings.stake = 100;
        settings.name = "Masa";
        table = hub.createTable(settings);
        for (int i = 0; i < 24; ++i) {
            const Account a = db.createDeviceAccount("bench-" + std::to_string(i));
            auto peer = std::make_shared<CountingPeer>();
            peers.push_back(peer);
            const Member m{a.id, a.name, a.uid(), a.chips, false, peer};
            if (i == 0) {
                table->create(m);
                sender = a.id;
            } else {
                table->join(m);
            }
            if (i >= 1 && i <= 3) {
                table->request(a.id, parseRequest(R"({"player":)" + std::to_string(i + 1) + "}"));
            }
        }
        run();
    }

    void run() {
        io.restart();
        io.poll();
    }

    size_t delivered() const {
        size_t n = 0;
        for (const auto& p : peers) n += p->frames;
        return n;
    }

    Options options = [] {
        Options o;
        o.botDelaySeconds = 1e6;  // the seats stay with the people
        return o;
    }();
    Database db{":memory:"};
    boost::asio::io_context io;
    BotRoster bots;
    Hub hub;
    std::shared_ptr<Table> table;
    std::vector<std::shared_ptr<CountingPeer>> peers;
    int64_t sender = 0;
};

void BM_RelayTableLine(benchmark::State& state) {
    BusyTable t;
    const Request line = parseRequest(R"({"chat":"İyi oyunlar, kolay gelsin! Şansın bol olsun."})");
    const size_t before = t.delivered();
    for (auto _ : state) {
        t.table->request(t.sender, line);
        t.run();
    }
    const auto lines = static_cast<double>(state.iterations());
    state.counters["deliveries_per_line"] = static_cast<double>(t.delivered() - before) / lines;
}
BENCHMARK(BM_RelayTableLine)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
