#include "process_figures.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "busy_table.h"

extern char** environ;

namespace okey::bench {

namespace {

double seconds(const timeval& t) {
    return t.tv_sec + t.tv_usec / 1e6;
}

struct ChildRun {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    int exitCode = -1;
};

double cpuOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in brackets and may hold blanks.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stol(field);
    return static_cast<double>(ticks) / sysconf(_SC_CLK_TCK);
}

// Runs the client to its end; CPU time from getrusage of the waited-for child. With
// quietFrom < quietTo, also the CPU it used between those seconds after its start.
ChildRun runClient(std::vector<std::string> args, const std::string& assets, double quietFrom = 0,
                   double quietTo = 0, double* quietCpu = nullptr) {
    std::vector<std::string> envStrings{"OKEY_ASSETS=" + assets};
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);  // the first of a name wins
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), OKEY_CLIENT_EXE);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    ChildRun run;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return run;
    if (quietCpu && quietTo > quietFrom) {
        std::this_thread::sleep_for(std::chrono::duration<double>(quietFrom));
        double a = cpuOf(pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(quietTo - quietFrom));
        *quietCpu = cpuOf(pid) - a;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

long residentKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// In a child of its own, so nothing of the benchmarks before counts: the headless client with
// the busy table built and drawn. Reports start-to-first-frame and resident memory.
void inProcessFigures(double& firstFrameMs, double& rssMb, double& peakMb) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        auto start = std::chrono::steady_clock::now();
        double figures[3] = {0, 0, 0};
        {
            AppOptions o;
            o.headless = true;
            o.settingsDir = "/tmp/okey_bench_settings";
            Application app(o);
            app.runFrame();
            figures[0] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            buildBusyTable(app.scene().root());
            app.runFrame();
            // Until every picture of the table is made and drawn.
            for (int i = 0; i < 500 && app.pendingArt() > 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                app.runFrame();
            }
            app.runFrame();
            figures[1] = residentKb("VmRSS") / 1024.0;
            figures[2] = residentKb("VmHWM") / 1024.0;
        }
        (void)!write(fds[1], figures, sizeof figures);
        _exit(0);
    }
    close(fds[1]);
    double figures[3] = {-1, -1, -1};
    (void)!read(fds[0], figures, sizeof figures);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    firstFrameMs = figures[0];
    rssMb = figures[1];
    peakMb = figures[2];
}

}  // namespace

void printProcessFigures() {
    double firstFrameMs = 0, rssMb = 0, peakMb = 0;
    inProcessFigures(firstFrameMs, rssMb, peakMb);
    std::printf("start to first drawn frame (in process): %.1f ms (goal < 150 ms)\n", firstFrameMs);

    // The whole program with the game and its layout: start, first frame with all its art, the
    // written picture, exit. Port 1: no server answers, so nothing else happens.
    const std::string layout = assetDirectory();
    const std::vector<std::string> common = {"--headless",
                                             "--screenshot",
                                             "/dev/null",
                                             "--settings-dir",
                                             "/tmp/okey_bench_settings",
                                             "--port",
                                             "1",
                                             "--after"};
    auto args = [&](const char* after) {
        std::vector<std::string> a = common;
        a.push_back(after);
        return a;
    };
    ChildRun quick = runClient(args("0"), layout);
    std::printf("start, first frame, screenshot and exit (process): %.1f ms wall, exit %d\n",
                quick.wallSeconds * 1000, quick.exitCode);
    std::printf("resident memory with the busy table drawn: %.1f MB (peak %.1f MB; goal < 60 MB)\n",
                rssMb, peakMb);

    // Idle: a screen with nothing moving (the login screen without the game: an asset folder
    // with no layout), left alone from 1.5 s to 11.5 s after start.
    double idleCpu = 0;
    ChildRun idle = runClient(args("12"), "/nonexistent", 1.5, 11.5, &idleCpu);
    std::printf(
        "idle screen for 10 s: %.3f s CPU = %.2f %% of a core (goal <= 1 %%); "
        "whole 12 s run by getrusage: %.3f s CPU\n",
        idleCpu, idleCpu / 10 * 100, idle.cpuSeconds);

    // For comparison, the game's own screen while its link is down: the disconnection panel's
    // spinner turns, so frames run at the full rate.
    double busyCpu = 0;
    runClient(args("12"), layout, 1.5, 11.5, &busyCpu);
    std::printf("game screen with the link down (spinner turning) for 10 s: %.2f %% of a core\n",
                busyCpu / 10 * 100);
}

}  // namespace okey::bench
