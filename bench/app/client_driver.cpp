/*
 * Starts the client as a child process, sends it one-line commands and reads JSON answers.
 * Questions about nodes pass through answer(), which turns a failed parse into an empty object, so
 * a missing node simply reads as not shown. The steps through the screens are built from waitFor()
 * and clicks: logInAsGuest() comes before openTable(), and it also keeps the profile name by which
 * turnSeat() finds the own seat. The free functions at the end read process and machine figures
 * from /proc.
 */
#include "client_driver.h"

#include <unistd.h>

#include <boost/json/parse.hpp>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/app/node_dump.h"
#include "tests/e2e/server_process.h"

namespace okey::bench {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

// m_settings is declared before m_process and so is ready when the arguments and the log's path
// are made from it.
BenchClient::BenchClient(const e2e::ServerProcess& server, const std::string& name)
    : m_settings(testing::freshTempDir("okey_bench_" + name)) {
    m_process = std::make_unique<testing::ClientProcess>(
        std::vector<std::string>{"--headless", "--automation", "--host", "localhost", "--port",
                                 std::to_string(server.port()), "--ca-file",
                                 server.caFile().string(), "--settings-dir", m_settings},
        std::vector<std::string>{}, m_settings + ".log");
}

BenchClient::~BenchClient() {
    // The client has to end before its settings folder and log are removed, or it could still be
    // writing to them. The error_code overloads keep a failed removal from throwing out of the
    // destructor.
    quit();
    std::error_code ec;
    std::filesystem::remove_all(m_settings, ec);
    std::filesystem::remove(m_settings + ".log", ec);
}

void BenchClient::quit() {
    // Makes a second call harmless: a caller may quit early and the destructor calls this again.
    if (!m_process->running()) return;
    m_process->send("quit");
    m_process->closeInput();
    // A result other than 0 within the ten seconds leads to a kill, so that no client outlives its
    // benchmark.
    if (m_process->wait(10) != 0) m_process->kill();
}

json::object BenchClient::answer(const std::string& line, double seconds) {
    boost::system::error_code ec;
    json::value v = json::parse(m_process->command(line, seconds), ec);
    return !ec && v.is_object() ? std::move(v.as_object()) : json::object{};
}

json::object BenchClient::node(const std::string& path) {
    json::object reply = answer("dump " + path);
    auto* n = reply.if_contains("node");
    return n && n->is_object() ? std::move(n->as_object()) : json::object{};
}

bool BenchClient::shown(const std::string& path) {
    return testing::isShown(node(path));
}

double BenchClient::alpha(const std::string& path) {
    json::object n = node(path);
    auto* a = n.if_contains("alpha");
    // -1 fails tests such as alpha > 0.99, so a wait goes on until the node exists and has faded
    // in.
    return a && a->is_number() ? a->to_number<double>() : -1;
}

bool BenchClient::waitFor(const std::function<bool()>& ready, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    // The time limit is checked between asks; an ask that blocks can run past it.
    while (Clock::now() < end) {
        if (ready()) return true;
        // A client that has ended will not become ready, so the rest of the time is not waited
        // out.
        if (!m_process->running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool BenchClient::logInAsGuest() {
    if (!waitFor([&] { return shown("GuestLoginButton"); })) return false;
    answer("click GuestLoginButton");
    // The lobby takes its room and stakes as it fades in; a table is opened once it is in.
    return waitFor([&] {
        // Each ask also stores the name, so the one that succeeds leaves m_profileName filled for
        // turnSeat().
        json::object profile = node("LOBBYSCREEN/ProfileObject");
        const json::object* label = testing::findNamed(profile, "Name");
        m_profileName = label ? testing::textOf(*label) : "";
        return testing::isShown(profile) && !m_profileName.empty() && alpha("LOBBYSCREEN") > 0.99;
    });
}

bool BenchClient::openTable() {
    if (!waitFor([&] { return shown("CreateGameButton"); })) return false;
    answer("click CreateGameButton");
    // The click waits for the panel to be almost opaque, not merely present.
    if (!waitFor([&] { return shown("CreatePanel") && alpha("CreatePanel") > 0.99; })) return false;
    answer("click CreatePanel/CreateButton");
    return waitFor([&] { return shown("VIREL"); });
}

long long BenchClient::framesDrawn() {
    json::object reply = answer("frame");
    auto* f = reply.if_contains("frame");
    return f && f->is_number() ? f->to_number<long long>() : -1;
}

int BenchClient::turnSeat(int* own) {
    json::object seats = node("playersObjArr");
    int turn = 0;
    for (const auto& child : testing::childrenOf(seats)) {
        const json::object& view = child.as_object();
        const std::string name(view.at("name").as_string());  // "Player (n)"
        // "Player (" is 8 characters long, so for "Player (3)" atoi starts at the 3 and stops at
        // the bracket. A shorter name gives seat 0.
        const int seat = name.size() > 8 ? std::atoi(name.c_str() + 8) : 0;
        const json::object* occupied = testing::findNamed(view, "Occupied");
        // An empty seat can be neither the turn's nor the own one.
        if (!occupied || !testing::isShown(*occupied)) continue;
        if (const json::object* ring = testing::findNamed(view, "TurnRing");
            ring && testing::isShown(*ring))
            turn = seat;
        if (own && !m_profileName.empty())
            if (const json::object* label = testing::findNamed(view, "NameText")) {
                // A long name is cut and ends in ".".
                std::string text = testing::textOf(*label);
                if (text.ends_with(".")) text.pop_back();
                // A label "Guest12." loses its dot and matches a profile name "Guest1234" by its
                // start. When no seat matches, *own keeps its old value, so the caller should set
                // it beforehand.
                if (!text.empty() && m_profileName.starts_with(text)) *own = seat;
            }
    }
    return turn;
}

double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last bracket is the one that counts, because the command name may itself contain ")".
    // Two characters further on, past the bracket and a blank, the third field begins, which is
    // why the count below starts at 3.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // Fields after the command name, which is in brackets and may hold blanks; utime and stime
    // are the 14th and 15th.
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stoll(field);
    // The kernel counts in clock ticks: 250 ticks at 100 a second are 2.5 seconds.
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long statusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The colon makes the whole field name match, not just its beginning. stol then skips the
    // blanks and stops before the unit, so "VmRSS:   51234 kB" gives 51234.
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.starts_with(prefix)) return std::stol(line.substr(prefix.size()));
    return -1;
}

double loadAverage() {
    std::ifstream in("/proc/loadavg");
    // The first number in the file is the one-minute average; -1 stays when the file cannot be
    // opened.
    double one = -1;
    in >> one;
    return one;
}

}  // namespace okey::bench
