#include "process_figures.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/asset_directory.h"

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

// Runs the client to its end; CPU time from getrusage of the waited-for child.
ChildRun runClient(std::vector<std::string> args, const std::string& assets) {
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
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// In a child of its own, so nothing of the benchmarks before counts: the time from the start of
// the headless client with its layout to its first drawn frame.
double inProcessFirstFrameMs() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        auto start = std::chrono::steady_clock::now();
        double ms = 0;
        {
            AppOptions o;
            o.headless = true;
            o.settingsDir = "/tmp/okey_bench_settings";
            Application app(o);
            app.runFrame();
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
        }
        (void)!write(fds[1], &ms, sizeof ms);
        _exit(0);
    }
    close(fds[1]);
    double ms = -1;
    (void)!read(fds[0], &ms, sizeof ms);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return ms;
}

}  // namespace

void printProcessFigures() {
    std::printf("start to first drawn frame (in process): %.1f ms (goal < 150 ms)\n",
                inProcessFirstFrameMs());

    // The whole program with the game and its layout: start, first frame with all its art, the
    // written picture, exit. Port 1: no server answers, so nothing else happens.
    const std::vector<std::string> args = {"--headless",
                                           "--screenshot",
                                           "/dev/null",
                                           "--settings-dir",
                                           "/tmp/okey_bench_settings",
                                           "--port",
                                           "1",
                                           "--after",
                                           "0"};
    ChildRun quick = runClient(args, assetDirectory());
    std::printf("start, first frame, screenshot and exit (process): %.1f ms wall, exit %d\n",
                quick.wallSeconds * 1000, quick.exitCode);
}

}  // namespace okey::bench
