// Random client frames through the server: the whole input through the request parser, then line
// by line through sessions at one table (the first byte of a line picks who sends it: the table's
// creator, a second seated player, a spectator, or a connection that has not logged in yet and
// may take over any of their accounts). Every input starts from a fresh server on a copy of one
// store prepared once, so a failure replays from its input alone. A frame may be refused; nothing
// may crash, leak, send a frame that is not JSON or let chips appear or vanish.
#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/sqlite_heap.h"
#include "server/protocol/request.h"
#include "tests/server/store_image.h"
#include "tests/server/table_fixture.h"

namespace {

using okey::server::testing_support::Client;
using okey::server::testing_support::MemoryDatabase;
using okey::server::testing_support::TableFixture;

void parseAlone(std::string_view frame) {
    try {
        okey::server::parseRequest(frame);
    } catch (const okey::server::BadRequest&) {
        // refused: the session answers with a toast or nothing
    }
}

void requireJson(const Client& client) {
    // Each tree is dropped at once: one buffer serves every parse, rather than a heap block for
    // each of its values.
    static unsigned char scratch[64 * 1024];
    for (const std::string& frame : client.transport->frames) {
        boost::json::monotonic_resource memory(scratch, sizeof scratch);
        boost::system::error_code ec;
        boost::json::parse(frame, ec, &memory);
        if (ec) std::abort();  // the server sent something that is not JSON
    }
}

// Three people at the table (stake 100, with indicator): the creator in seat 1, a second player
// in seat 2 that a bot kept warm, a spectator; and a fresh connection. No hand is dealt yet: a
// "start" in the input deals.
class Server {
  public:
    static constexpr size_t kHandlersAfterClose = 8;

    explicit Server(const std::string& store) : m_server(store) {
        // The three log in together: one turn of the loop and one commit serve them all.
        for (const char* device : {"fuzz-creator", "fuzz-player", "fuzz-spectator"}) {
            m_clients.push_back(m_server.connect());
            m_clients.back()->send(std::string(R"({"dev": ")") + device +
                                   R"x(", "chz": "test (OS)"})x");
        }
        m_server.settle();
        m_clients[0]->send(R"({"cr":[{"ucret":100,"gostergeli":1,"seri":0,"dual":0}]})");
        m_server.settle();
        m_clients[1]->send(R"({"jg":1})");
        m_clients[2]->send(R"({"jg":1})");
        m_server.settle();
        m_clients[1]->send(R"({"player":2})");
        m_server.settle();
        m_clients.push_back(m_server.connect());
    }

    ~Server() {
        // Clients hold sessions that refer to the hub: they go first.
        m_clients.clear();
    }

    void receive(std::string_view line) {
        if (line.empty()) return;
        Client& from = *m_clients[static_cast<unsigned char>(line.front()) % m_clients.size()];
        from.send(std::string(line.substr(1)));
        m_server.settle();
    }

    // Every connection ends, as at the end of a night: seats are held, hands go on for bots.
    // Each close reaches its table and the bots make their first moves: a hand played out by
    // the bots to its end, dozens of moves, is left to the inputs whose players leave the
    // table themselves.
    void closeAll() {
        for (auto& c : m_clients) c->session->closed();
        m_server.settleAtMost(kHandlersAfterClose);
    }

    void check() {
        for (const auto& c : m_clients) requireJson(*c);
        if (!m_server.balanced()) std::abort();  // a chip movement without its ledger row
    }

  private:
    TableFixture m_server;
    std::vector<std::unique_ptr<Client>> m_clients;
};

// The store as the setup above leaves it (its tables made, the three accounts and the bots
// signed up), made once: each input starts from a copy of it.
constexpr const char* kInputStore = "okey-fuzz-input";

const MemoryDatabase& preparedStore() {
    static MemoryDatabase prepared("okey-fuzz-prepared");
    static const bool filled = [] {
        {
            Server server(prepared.uri());
            server.closeAll();
        }
        // The first copy reads its pages into its cache, which then stays as it is.
        MemoryDatabase(kInputStore).copyFrom(prepared);
        return true;
    }();
    (void)filled;
    return prepared;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    okey::fuzz::giveSqliteItsOwnHeap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    parseAlone(input);
    preparedStore();
    const int64_t sqliteBefore = okey::fuzz::sqliteBytesInUse();
    {
        MemoryDatabase store(kInputStore);
        store.copyFrom(preparedStore());
        Server server(store.uri());
        std::string_view rest = input;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            server.receive(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        server.check();
        server.closeAll();
        server.check();
    }
    // Everything SQLite was given for the input went back when its store closed.
    if (okey::fuzz::sqliteBytesInUse() != sqliteBefore) std::abort();
    return 0;
}
