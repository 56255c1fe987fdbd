/*
 * Runs the headless client against a local server and prints what it costs on each screen. Two
 * scenarios run one after the other, each with its own server and client: the quiet screens in the
 * order a player reaches them, then a full table during bots' turns. Both collect windows of CPU
 * share, frame rate and machine load and hand them to one printer, which reports the median
 * window. A step the client fails to reach ends its scenario with a line of text, while an
 * exception ends the whole run.
 */
#include "screen_figures.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "client_driver.h"
#include "tests/e2e/server_process.h"

namespace okey::bench {

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
    double cpuShare = 0;  // of one core
    double framesPerSecond = 0;
    double load = 0;  // the machine's, meanwhile
};

// The client left alone: nothing is asked of it between the two frame counts.
Window measure(BenchClient& client, double seconds) {
    // The frame count is asked for before the first CPU reading and again after the last one, so
    // the client's work in answering stays out of the CPU figure.
    const long long framesBefore = client.framesDrawn();
    const double loadBefore = loadAverage();
    const double cpuBefore = cpuSecondsOf(client.pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpuAfter = cpuSecondsOf(client.pid());
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const long long framesAfter = client.framesDrawn();
    return {(cpuAfter - cpuBefore) / wall, static_cast<double>(framesAfter - framesBefore) / wall,
            (loadBefore + loadAverage()) / 2};
}

void print(const char* screen, std::vector<Window> w, double seconds, const char* goal) {
    // Happens when a full table yields no bot's turn before the deadline or the client's exit.
    if (w.empty()) {
        std::printf("  %-36s no figure\n", screen);
        return;
    }
    // After sorting, the front and back are the printed range and the middle is the median; with 4
    // windows index 2 is taken, the higher of the middle two. The frame rate shown belongs to that
    // same window and is not a median of its own.
    std::sort(w.begin(), w.end(),
              [](const Window& a, const Window& b) { return a.cpuShare < b.cpuShare; });
    const Window& median = w[w.size() / 2];
    double load = 0;
    for (const Window& x : w) load += x.load;
    std::printf(
        "  %-36s CPU %6.2f %% of a core (median of %zu x %.0f s; %.2f-%.2f), %5.1f frames "
        "drawn/s, machine load %.1f   goal %s\n",
        screen, median.cpuShare * 100, w.size(), seconds, w.front().cpuShare * 100,
        w.back().cpuShare * 100, median.framesPerSecond, load / static_cast<double>(w.size()),
        goal);
}

std::vector<Window> repeated(BenchClient& client, int repeats, double seconds) {
    std::vector<Window> w;
    for (int i = 0; i < repeats; ++i) w.push_back(measure(client, seconds));
    return w;
}

// Login screen, idle lobby and a table nobody else joins (the bots would sit after ten minutes).
void quietScreens(int repeats, double seconds) {
    e2e::ServerProcess server({"--bot-delay", "600", "--turn-seconds", "600"}, "bench-screens");
    BenchClient client(server, "screens");
    // Each screen first settles: the fade that brought it in ends before the clock starts.
    auto settle = [] { std::this_thread::sleep_for(std::chrono::seconds(2)); };
    if (!client.waitFor([&] { return client.shown("GuestLoginButton"); }))
        return (void)std::printf("  no login screen; no figures\n");
    settle();
    print("login screen", repeated(client, repeats, seconds), seconds, "<= 0.1 %");
    if (!client.logInAsGuest()) return (void)std::printf("  no lobby; no further figures\n");
    settle();
    print("lobby, idle (its glows drifting)", repeated(client, repeats, seconds), seconds,
          "<= 1 %");
    if (!client.openTable()) return (void)std::printf("  no table; no further figures\n");
    settle();
    print("table, waiting for players", repeated(client, repeats, seconds), seconds, "<= 0.1 %");
}

// A full table of the player and three bots, each bot thinking a little longer than a window,
// measured from the start of each bot's turn while its countdown ring runs.
void fullTable(int repeats, double seconds) {
    // For windows of 10 s the pace is 14 and the turn limit 20, so a bot is still thinking when a
    // window ends and moves before its turn runs out.
    const int pace = static_cast<int>(std::ceil(seconds)) + 4;
    e2e::ServerProcess server({"--bot-delay", "0", "--bot-pace", std::to_string(pace),
                               "--turn-seconds", std::to_string(pace + 6)},
                              "bench-screens-play");
    BenchClient client(server, "play");
    if (!client.logInAsGuest() || !client.openTable())
        return (void)std::printf("  no table; no figures of the full table\n");
    std::vector<Window> turns;
    double residentMb = 0;
    int measuredSeat = -1;
    // With 10 s windows and 5 repeats this allows 20 * 9 = 180 s. It is checked only between
    // windows, so one already begun runs to its end.
    const auto giveUp = Clock::now() + std::chrono::duration<double>((pace + 6) * (repeats + 4));
    while (static_cast<int>(turns.size()) < repeats && Clock::now() < giveUp) {
        int own = 0;
        const int turn = client.turnSeat(&own);
        // A bot is still on turn when its window ends; remembering its seat keeps the rest of that
        // turn from being measured as a second window.
        if (turn != 0 && own != 0 && turn != own && turn != measuredSeat) {
            measuredSeat = turn;
            turns.push_back(measure(client, seconds));
            residentMb = std::max(residentMb, statusKb(client.pid(), "VmRSS") / 1024.0);
            continue;
        }
        if (!client.process().running()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    print("table, a bot's turn (ring counting)", turns, seconds, "<= 2 %");
    // VmHWM is the kernel's high-water mark of resident memory, so it must be read while the
    // client process still exists.
    const double peakMb = statusKb(client.pid(), "VmHWM") / 1024.0;
    std::printf(
        "  resident memory at the full table: %.1f MB (goal <= 48 MB); peak of the run from "
        "start: %.1f MB (goal <= 55 MB)\n",
        residentMb, peakMb);
}

}  // namespace

void printScreenFigures(int repeats, double seconds) {
    std::printf(
        "the client headless against the server, per screen (CPU time over wall time of the "
        "client process; %ld cores here):\n",
        sysconf(_SC_NPROCESSORS_ONLN));
    try {
        quietScreens(repeats, seconds);
        fullTable(repeats, seconds);
    } catch (const std::exception& e) {
        std::printf("  %s; no further figures\n", e.what());
    }
    // Also reached after an exception, so the figures gathered so far appear even when stdout is a
    // pipe and fully buffered.
    std::fflush(stdout);
}

}  // namespace okey::bench
