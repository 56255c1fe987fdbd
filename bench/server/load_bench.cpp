// Load figure of the game server: clients over TLS on loopback, some playing, the rest logged in
// and idle in the lobby. Prints hands per second, the time from a move to its broadcast coming
// back (median, 99th percentile, worst), the server's CPU and context switches and its memory per
// idle logged-in player; then the same number of connections against a bare TLS WebSocket echo
// server, the active ones sending a frame as often as a player moved and timing its echo.
//
//   bench_server [--clients N[,N...] | --humans N[,N...]] [--idle N[,N...]] [--seconds S]
//                [--bot-pace S] [--move-every S] [--no-echo]
//
// With `--clients` each playing client sits alone at its own table with three bots (the bots'
// pace defaults to 0.05 s: with 0 they run back to back and the figure measures how fast bots
// think rather than how fast moves come back); the bots' cost is printed as bot moves a second
// per core of the server. With `--humans` the playing clients sit four to a table, no bots, and
// each thinks `--move-every` seconds (default 2) on his turn before he moves.
// `--clients`/`--humans` and `--idle` pair up by position (a missing idle count is 0): e.g.
// `--clients 1000,0 --idle 4000,10000` measures 1,000 playing among 5,000, then 10,000 idle.
// The clients run on several io_contexts of a thread each (OKEY_BENCH_CLIENT_THREADS), so that
// they do not queue behind one scheduler.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/signal_set.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/tls/certificates.h"
#include "table_person.h"
#include "tests/e2e/playing_client.h"
#include "tests/e2e/server_process.h"

namespace {

using namespace okey::e2e;
using Clock = std::chrono::steady_clock;

struct Figures {
    int playing = 0;
    int idle = 0;
    int ready = 0;      // logged in (game) or connected (echo) before the measuring began
    int connected = 0;  // still connected at its end
    double seconds = 0;
    int64_t hands = 0;
    size_t moves = 0;
    double p50 = 0;
    double p99 = 0;
    double worst = 0;
    double cpu = 0;        // the server's CPU time over the measuring, in cores
    double switches = 0;   // the server's context switches a second
    double moveEvery = 0;  // seconds between one active client's frames
    int64_t botMoves = 0;
    double benchCpu = 0;       // this program's CPU time over the measuring, in cores
    double idleBytesEach = 0;  // the server's resident memory per idle logged-in player
};

double percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto index = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

// The move→answer times into the figures: how many, median, 99th percentile, worst.
void takeLatencies(std::vector<double>& latencies, Figures& f) {
    std::sort(latencies.begin(), latencies.end());
    f.moves = latencies.size();
    f.p50 = percentile(latencies, 0.50);
    f.p99 = percentile(latencies, 0.99);
    f.worst = latencies.empty() ? 0 : latencies.back();
}

// CPU time and context switches of a process, all its threads together, from /proc.
struct ProcessSample {
    double cpuSeconds = 0;
    int64_t switches = 0;
};

ProcessSample sampleProcess(pid_t pid) {
    ProcessSample s;
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream stat(base + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
    const auto close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i >= 14) ticks += std::stod(field);
        }
        s.cpuSeconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(base + "/task", ec)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.find("ctxt_switches:") != std::string::npos) {
                s.switches += std::stoll(line.substr(line.find(':') + 1));
            }
        }
    }
    return s;
}

// Resident memory of a process in bytes, from /proc.
double residentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) * 1024;
    return 0;
}

// The game server this program started (comm names are cut to 15 characters).
pid_t childNamed(const std::string& name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && text.substr(open + 1, close - open - 1) == name) {
            return static_cast<pid_t>(std::stoi(pid));
        }
    }
    return 0;
}

// Several io_contexts, one thread each; clients are spread over them in turn.
class ClientThreads {
  public:
    explicit ClientThreads(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            m_ios.push_back(std::make_unique<net::io_context>(1));
            m_guards.emplace_back(net::make_work_guard(*m_ios.back()));
        }
    }
    ~ClientThreads() { stop(); }

    net::io_context& next() { return *m_ios[m_next++ % m_ios.size()]; }
    void run() {
        for (auto& io : m_ios) m_threads.emplace_back([&io = *io] { io.run(); });
    }
    void stop() {
        m_guards.clear();
        for (auto& io : m_ios) io->stop();
        for (auto& t : m_threads) t.join();
        m_threads.clear();
    }

  private:
    std::vector<std::unique_ptr<net::io_context>> m_ios;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> m_guards;
    std::vector<std::thread> m_threads;
    size_t m_next = 0;
};

// The cores this program may run on (taskset narrows them), not the machine's.
unsigned usableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores);
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned clientThreadCount() {
    unsigned threads = std::max(2u, std::min(12u, usableCores()));
    if (const char* count = std::getenv("OKEY_BENCH_CLIENT_THREADS")) {
        threads = static_cast<unsigned>(std::max(1, std::atoi(count)));
    }
    return threads;
}

// Waits until `ready` counts everyone or nobody came for a while.
int awaitReady(const std::function<int()>& ready, int wanted) {
    int seen = -1;
    auto lastProgress = Clock::now();
    for (;;) {
        const int now = ready();
        if (now >= wanted) return now;
        if (now != seen) {
            seen = now;
            lastProgress = Clock::now();
        } else if (Clock::now() - lastProgress > std::chrono::seconds(20)) {
            return now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Starts everyone, keeping at most this many on their way in (connecting, in the TLS handshake or
// logging in): players arrive over time, not ten thousand in the same instant.
constexpr int kArrivingAtOnce = 256;

template <class Client, class Ready>
void startInWaves(std::vector<std::unique_ptr<Client>>& clients, Ready ready, size_t from = 0,
                  size_t to = SIZE_MAX) {
    to = std::min(to, clients.size());
    int started = 0;
    for (size_t i = from; i < to; ++i) {
        while (started - static_cast<int>(
                             std::count_if(clients.begin() + from, clients.begin() + to, ready)) >=
               kArrivingAtOnce) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        clients[i]->start();
        ++started;
    }
}

// A player who logs in, picks the first room and stays in the lobby.
class IdlePlayer {
  public:
    IdlePlayer(net::io_context& io, net::ssl::context& tls, uint16_t port, std::string device)
        : m_client(std::make_shared<WssTestClient>(io, tls, port)), m_device(std::move(device)) {
        m_client->onFrame([this](const boost::json::object& o) {
            if (o.contains("name") && o.contains("pid") && !m_loggedIn) {
                m_client->send(R"({"l":1})");
                m_loggedIn = true;
            }
        });
    }
    void start() {
        m_client->start(
            [this] { m_client->send(R"({"dev": ")" + m_device + R"x(", "chz": "e2e (OS)"})x"); });
    }
    bool loggedIn() const { return m_loggedIn; }
    WssTestClient& connection() { return *m_client; }

  private:
    std::shared_ptr<WssTestClient> m_client;
    std::string m_device;
    std::atomic<bool> m_loggedIn{false};
};

// Logs the idle crowd in, in two halves: the server's memory grows by the second half's share
// alone, past what the first logins set up once (caches, pools). Returns how many are in.
int admitIdle(std::vector<std::unique_ptr<IdlePlayer>>& idlers, pid_t server, Figures& f) {
    const auto arrived = [](auto& p) { return p->loggedIn() || p->connection().closed(); };
    const auto in = [&] {
        return static_cast<int>(
            std::count_if(idlers.begin(), idlers.end(), [](auto& p) { return p->loggedIn(); }));
    };
    const size_t half = idlers.size() / 2;
    startInWaves(idlers, arrived, 0, half);
    const int first = awaitReady(in, static_cast<int>(half));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double before = residentBytes(server);
    startInWaves(idlers, arrived, half);
    const int all = awaitReady(in, static_cast<int>(idlers.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (all > first) f.idleBytesEach = (residentBytes(server) - before) / (all - first);
    return all;
}

// `args` and the flags that let every client of the load in: each is a new guest from the
// loopback address, all of them at once.
std::vector<std::string> serverArgs(std::vector<std::string> args) {
    for (const char* flag : {"--signups-per-hour", "--connections-per-address",
                             "--logins-per-minute", "--max-connections"}) {
        args.insert(args.end(), {flag, "0"});
    }
    // Extra server flags for experiments, e.g. OKEY_BENCH_SERVER_ARGS="--threads 4".
    if (const char* extra = std::getenv("OKEY_BENCH_SERVER_ARGS")) {
        std::istringstream words(extra);
        std::string word;
        while (words >> word) args.push_back(word);
    }
    return args;
}

void reportLost(const std::map<std::string, int>& errors) {
    for (const auto& [error, count] : errors) {
        std::fprintf(stderr, "  %d clients lost: %s\n", count, error.c_str());
    }
}

Figures measureGame(int playing, int idle, double seconds, const std::string& botPace) {
    ServerProcess server(serverArgs({"--bot-delay", "0", "--bot-pace", botPace}), "bench");
    auto tls = clientTls((server.dataDir() / "ca.pem").string());
    ClientThreads threads(clientThreadCount());
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<int64_t> hands{0};
    std::atomic<int64_t> botMoves{0};
    std::atomic<bool> measuring{false};
    std::vector<std::unique_ptr<PlayingClient>> players;
    std::vector<std::unique_ptr<IdlePlayer>> idlers;
    for (int i = 0; i < playing; ++i) {
        auto player = std::make_unique<PlayingClient>(threads.next(), tls, server.port(),
                                                      "bench-" + std::to_string(i), 1 << 30,
                                                      static_cast<uint32_t>(i + 1));
        player->handEnded = [&](int) {
            if (measuring) ++hands;
        };
        player->moveSeen = [&](double ms) {
            if (!measuring) return;
            std::lock_guard lock(mutex);
            latencies.push_back(ms);
        };
        player->othersMove = [&] {
            if (measuring) ++botMoves;
        };
        players.push_back(std::move(player));
    }
    for (int i = 0; i < idle; ++i) {
        idlers.push_back(std::make_unique<IdlePlayer>(threads.next(), tls, server.port(),
                                                      "idle-" + std::to_string(i)));
    }
    threads.run();
    // The idle crowd first, then the tables: a hand under way is measured among all of them.
    const pid_t serverPid = childNamed("okey-server");
    Figures f;
    f.playing = playing;
    f.idle = idle;
    f.ready = admitIdle(idlers, serverPid, f);
    startInWaves(players, [](auto& p) { return p->playerId() != 0 || p->closed(); });
    f.ready += awaitReady(
        [&] {
            return static_cast<int>(std::count_if(players.begin(), players.end(),
                                                  [](auto& p) { return p->playerId() != 0; }));
        },
        playing);
    // Warm-up: every table seated with its bots, the first hand under way.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const ProcessSample before = sampleProcess(serverPid);
    const ProcessSample benchBefore = sampleProcess(::getpid());
    measuring = true;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    measuring = false;
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const ProcessSample after = sampleProcess(serverPid);
    f.benchCpu = (sampleProcess(::getpid()).cpuSeconds - benchBefore.cpuSeconds) / f.seconds;
    f.cpu = (after.cpuSeconds - before.cpuSeconds) / f.seconds;
    f.switches = static_cast<double>(after.switches - before.switches) / f.seconds;
    f.hands = hands;
    f.botMoves = botMoves;
    std::map<std::string, int> errors;
    for (auto& p : players) {
        f.connected += p->closed() ? 0 : 1;
        if (p->closed()) ++errors[p->connection().error()];
    }
    for (auto& p : idlers) {
        f.connected += p->connection().closed() ? 0 : 1;
        if (p->connection().closed()) ++errors[p->connection().error()];
    }
    reportLost(errors);
    {
        std::lock_guard lock(mutex);
        takeLatencies(latencies, f);
    }
    if (playing > 0 && f.moves > 0) {
        f.moveEvery = f.seconds * playing / static_cast<double>(f.moves);
    }
    for (auto& p : players) p->connection().close();
    for (auto& p : idlers) p->connection().close();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    threads.stop();
    return f;
}

// Tables of four people and no bots. The tables are opened one after another, so the n-th
// opened has the server's table id n (a fresh server numbers its tables from 1) and its three
// others join it by that id.
Figures measureHumans(int humans, int idle, double seconds, double think) {
    ServerProcess server(serverArgs({"--bot-delay", "3600", "--turn-seconds",
                                     std::to_string(static_cast<int>(std::ceil(think * 2 + 10)))}),
                         "bench-humans");
    auto tls = clientTls((server.dataDir() / "ca.pem").string());
    ClientThreads threads(clientThreadCount());
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<int64_t> hands{0};
    std::atomic<bool> measuring{false};
    const int tables = humans / 4;
    std::vector<std::unique_ptr<okey::bench::TablePerson>> people;
    std::vector<std::unique_ptr<IdlePlayer>> idlers;
    for (int i = 0; i < tables * 4; ++i) {
        auto person = std::make_unique<okey::bench::TablePerson>(
            threads.next(), tls, server.port(), "human-" + std::to_string(i), i % 4 + 1, think,
            static_cast<uint32_t>(i + 1));
        person->handEnded = [&] {
            if (measuring) ++hands;
        };
        person->moveSeen = [&](double ms) {
            if (!measuring) return;
            std::lock_guard lock(mutex);
            latencies.push_back(ms);
        };
        people.push_back(std::move(person));
    }
    for (int i = 0; i < idle; ++i) {
        idlers.push_back(std::make_unique<IdlePlayer>(threads.next(), tls, server.port(),
                                                      "idle-" + std::to_string(i)));
    }
    threads.run();
    const pid_t serverPid = childNamed("okey-server");
    Figures f;
    f.playing = tables * 4;
    f.idle = idle;
    f.ready = admitIdle(idlers, serverPid, f);
    startInWaves(people, [](auto& p) { return p->loggedIn() || p->closed(); });
    awaitReady(
        [&] {
            return static_cast<int>(
                std::count_if(people.begin(), people.end(), [](auto& p) { return p->loggedIn(); }));
        },
        f.playing);
    for (int t = 0; t < tables; ++t) {
        auto& opener = *people[static_cast<size_t>(t) * 4];
        if (opener.closed()) continue;
        opener.openTable();
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while (!opener.tableOpen() && !opener.closed() && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (int k = 1; k < 4; ++k) people[static_cast<size_t>(t) * 4 + k]->joinTable(t + 1);
    }
    f.ready += awaitReady(
        [&] {
            return static_cast<int>(
                std::count_if(people.begin(), people.end(), [](auto& p) { return p->playing(); }));
        },
        f.playing);
    // Warm-up: the first turns of every table under way.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(3.0, think * 2)));
    const ProcessSample before = sampleProcess(serverPid);
    const ProcessSample benchBefore = sampleProcess(::getpid());
    measuring = true;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    measuring = false;
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const ProcessSample after = sampleProcess(serverPid);
    f.benchCpu = (sampleProcess(::getpid()).cpuSeconds - benchBefore.cpuSeconds) / f.seconds;
    f.cpu = (after.cpuSeconds - before.cpuSeconds) / f.seconds;
    f.switches = static_cast<double>(after.switches - before.switches) / f.seconds;
    f.hands = hands;
    std::map<std::string, int> errors;
    for (auto& p : people) {
        f.connected += p->closed() ? 0 : 1;
        if (p->closed()) ++errors[p->connection().error()];
    }
    for (auto& p : idlers) {
        f.connected += p->connection().closed() ? 0 : 1;
        if (p->connection().closed()) ++errors[p->connection().error()];
    }
    reportLost(errors);
    {
        std::lock_guard lock(mutex);
        takeLatencies(latencies, f);
    }
    if (f.playing > 0 && f.moves > 0) {
        f.moveEvery = f.seconds * f.playing / static_cast<double>(f.moves);
    }
    for (auto& p : people) p->connection().close();
    for (auto& p : idlers) p->connection().close();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    threads.stop();
    return f;
}

// --- The bare echo server, run as a child process of this program. ---

namespace websocket = beast::websocket;

class EchoSession : public std::enable_shared_from_this<EchoSession> {
  public:
    EchoSession(net::ip::tcp::socket socket, net::ssl::context& tls)
        : m_ws(std::move(socket), tls) {}

    void run() {
        m_ws.next_layer().async_handshake(
            net::ssl::stream_base::server, [self = shared_from_this()](beast::error_code ec) {
                if (ec) return;
                self->m_ws.async_accept([self](beast::error_code ec2) {
                    if (!ec2) self->read();
                });
            });
    }

  private:
    void read() {
        m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return;
            self->m_queue.push_back(beast::buffers_to_string(self->m_buffer.data()));
            self->m_buffer.consume(self->m_buffer.size());
            if (self->m_queue.size() == 1) self->write();
            self->read();
        });
    }
    void write() {
        m_ws.text(true);
        m_ws.async_write(net::buffer(m_queue.front()),
                         [self = shared_from_this()](beast::error_code ec, size_t) {
                             if (ec) return;
                             self->m_queue.pop_front();
                             if (!self->m_queue.empty()) self->write();
                         });
    }

    websocket::stream<beast::ssl_stream<beast::tcp_stream>> m_ws;
    beast::flat_buffer m_buffer;
    std::deque<std::string> m_queue;
};

// Same threads and TLS settings as the game server; writes its port to `portPipe`.
[[noreturn]] void serveEcho(const std::filesystem::path& dir, int portPipe) {
    const auto certificates = okey::server::ensureLocalCertificates(dir);
    net::ssl::context tls(net::ssl::context::tls_server);
    tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                    net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                    net::ssl::context::no_tlsv1_1 | net::ssl::context::single_dh_use);
    tls.use_certificate_chain_file(certificates.serverCert.string());
    tls.use_private_key_file(certificates.serverKey.string(), net::ssl::context::pem);
    const int threads = static_cast<int>(std::min(std::thread::hardware_concurrency(), 8u));
    net::io_context io(threads);
    net::ip::tcp::acceptor acceptor(net::make_strand(io));
    const net::ip::tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
    acceptor.open(endpoint.protocol());
    acceptor.bind(endpoint);
    acceptor.listen(net::socket_base::max_listen_connections);
    std::function<void()> accept = [&] {
        acceptor.async_accept(net::make_strand(io),
                              [&](beast::error_code ec, net::ip::tcp::socket socket) {
                                  if (!ec) {
                                      socket.set_option(net::ip::tcp::no_delay(true));
                                      std::make_shared<EchoSession>(std::move(socket), tls)->run();
                                  }
                                  accept();
                              });
    };
    accept();
    const uint16_t port = acceptor.local_endpoint().port();
    if (::write(portPipe, &port, sizeof port) != sizeof port) std::_Exit(1);
    ::close(portPipe);
    net::signal_set signals(io, SIGTERM);
    signals.async_wait([&](auto, int) { io.stop(); });
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back([&io] { io.run(); });
    io.run();
    for (auto& t : pool) t.join();
    std::_Exit(0);
}

class EchoProcess {
  public:
    explicit EchoProcess(const std::filesystem::path& dir) : m_dir(dir) {
        std::filesystem::create_directories(dir);
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid < 0) throw std::runtime_error("fork");
        if (m_pid == 0) {
            ::close(fds[0]);
            serveEcho(dir, fds[1]);
        }
        ::close(fds[1]);
        if (::read(fds[0], &m_port, sizeof m_port) != sizeof m_port) {
            throw std::runtime_error("the echo server did not start");
        }
        ::close(fds[0]);
    }
    ~EchoProcess() {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    uint16_t port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    std::filesystem::path caFile() const { return m_dir / "ca.pem"; }

  private:
    std::filesystem::path m_dir;
    pid_t m_pid = -1;
    uint16_t m_port = 0;
};

// A connection to the echo server; an active one sends a frame shaped like a move every
// `every` seconds (after its last echo came back) and times the echo.
class EchoClient {
  public:
    EchoClient(net::io_context& io, net::ssl::context& tls, uint16_t port, double every)
        : m_client(std::make_shared<WssTestClient>(io, tls, port)),
          m_pace(m_client->executor()),
          m_every(
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(every))) {
        m_client->onFrame([this](const boost::json::object&) {
            if (echoed)
                echoed(std::chrono::duration<double, std::milli>(Clock::now() - m_sentAt).count());
            next();
        });
    }
    void start() {
        m_client->start([this] {
            m_connected = true;
            if (m_every.count() > 0) next();
        });
    }
    std::function<void(double)> echoed;
    bool connected() const { return m_connected; }
    WssTestClient& connection() { return *m_client; }

  private:
    void next() {
        m_pace.expires_after(m_every);
        m_pace.async_wait([this](beast::error_code ec) {
            if (ec) return;
            m_sentAt = Clock::now();
            m_client->send(R"({"tile":42})");
        });
    }

    std::shared_ptr<WssTestClient> m_client;
    net::steady_timer m_pace;
    Clock::duration m_every;
    Clock::time_point m_sentAt;
    std::atomic<bool> m_connected{false};
};

Figures measureEcho(int active, int idle, double seconds, double every) {
    EchoProcess echo(std::filesystem::temp_directory_path() /
                     ("okey-bench-echo-" + std::to_string(::getpid())));
    auto tls = clientTls(echo.caFile().string());
    ClientThreads threads(clientThreadCount());
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<bool> measuring{false};
    std::vector<std::unique_ptr<EchoClient>> clients;
    for (int i = 0; i < active + idle; ++i) {
        auto client =
            std::make_unique<EchoClient>(threads.next(), tls, echo.port(), i < active ? every : 0);
        client->echoed = [&](double ms) {
            if (!measuring) return;
            std::lock_guard lock(mutex);
            latencies.push_back(ms);
        };
        clients.push_back(std::move(client));
    }
    threads.run();
    startInWaves(clients, [](auto& c) { return c->connected() || c->connection().closed(); });
    Figures f;
    f.playing = active;
    f.idle = idle;
    f.moveEvery = every;
    f.ready = awaitReady(
        [&] {
            return static_cast<int>(std::count_if(clients.begin(), clients.end(),
                                                  [](auto& c) { return c->connected(); }));
        },
        active + idle);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const ProcessSample before = sampleProcess(echo.pid());
    const ProcessSample benchBefore = sampleProcess(::getpid());
    measuring = true;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    measuring = false;
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const ProcessSample after = sampleProcess(echo.pid());
    f.benchCpu = (sampleProcess(::getpid()).cpuSeconds - benchBefore.cpuSeconds) / f.seconds;
    f.cpu = (after.cpuSeconds - before.cpuSeconds) / f.seconds;
    f.switches = static_cast<double>(after.switches - before.switches) / f.seconds;
    std::map<std::string, int> errors;
    for (auto& c : clients) {
        f.connected += c->connection().closed() ? 0 : 1;
        if (c->connection().closed()) ++errors[c->connection().error()];
    }
    reportLost(errors);
    {
        std::lock_guard lock(mutex);
        takeLatencies(latencies, f);
    }
    for (auto& c : clients) c->connection().close();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    threads.stop();
    return f;
}

std::vector<int> numberList(const std::string& list) {
    std::vector<int> numbers;
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        numbers.push_back(std::stoi(list.substr(at, comma - at)));
        at = comma + 1;
    }
    return numbers;
}

void print(const char* what, const Figures& f) {
    std::printf(
        "%s: %d playing + %d idle (%d ready, %d connected at the end), %.1f s: %lld hands, "
        "%.1f hands/s; %zu moves, move to broadcast p50 %.2f ms, p99 %.2f ms, worst %.2f ms; "
        "server CPU %.2f cores, %.0f context switches/s\n",
        what, f.playing, f.idle, f.ready, f.connected, f.seconds, static_cast<long long>(f.hands),
        static_cast<double>(f.hands) / f.seconds, f.moves, f.p50, f.p99, f.worst, f.cpu,
        f.switches);
    // The clients' side: when it nears its threads' count, the bench is what is measured.
    std::printf("  the bench's own clients: %.2f cores of %u client threads\n", f.benchCpu,
                clientThreadCount());
    // Every playing client sees the three bots' discards at his table.
    if (f.botMoves > 0 && f.cpu > 0)
        std::printf("  bots: %.0f moves/s, %.0f bot moves a second per core of the server\n",
                    static_cast<double>(f.botMoves) / f.seconds,
                    static_cast<double>(f.botMoves) / f.seconds / f.cpu);
    if (f.idleBytesEach > 0)
        std::printf("  server memory per idle logged-in player: %.1f KiB (goal <= 32 KiB)\n",
                    f.idleBytesEach / 1024);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> playing = {100, 1000};
    std::vector<int> idle;
    double seconds = 15;
    std::string botPace = "0.05";
    bool echo = true;
    bool humans = false;
    double moveEvery = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const bool valued = i + 1 < argc;
        if (flag == "--no-echo") {
            echo = false;
        } else if (flag == "--clients" && valued) {
            playing = numberList(argv[++i]);
        } else if (flag == "--humans" && valued) {
            playing = numberList(argv[++i]);
            humans = true;
        } else if (flag == "--move-every" && valued) {
            moveEvery = std::stod(argv[++i]);
        } else if (flag == "--idle" && valued) {
            idle = numberList(argv[++i]);
        } else if (flag == "--seconds" && valued) {
            seconds = std::stod(argv[++i]);
        } else if (flag == "--bot-pace" && valued) {
            botPace = argv[++i];
        }
    }
    // Two sockets per client (ours and the server's, which inherits this limit).
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    for (size_t i = 0; i < playing.size(); ++i) {
        const int idleCount = i < idle.size() ? idle[i] : 0;
        const Figures game = humans ? measureHumans(playing[i], idleCount, seconds, moveEvery)
                                    : measureGame(playing[i], idleCount, seconds, botPace);
        print(humans ? "server load, tables of four people" : "server load", game);
        if (!echo) continue;
        // A player's frames come about this often; with nobody playing, a frame a second.
        const double every = game.moveEvery > 0 ? game.moveEvery : 1.0;
        print("bare TLS echo", measureEcho(playing[i], idleCount, seconds, every));
    }
    return 0;
}
