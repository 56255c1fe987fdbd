#include "process_figures.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Starts a program with pipes on its standard input and output, writes one line at once and
// times the first line that comes back: for the client, its first automation answer, which it
// gives at the end of its first frame. -1 when nothing came within ten seconds.
double firstAnswerMs(const std::string& exe, std::vector<std::string> args,
                     const std::string& assets) {
    int in[2], out[2];
    if (pipe(in) != 0) return -1;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> envStrings{"OKEY_ASSETS=" + assets};
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), exe);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    double ms = -1;
    if (rc == 0) {
        (void)!write(in[1], "frame\n", 6);
        pollfd p{out[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1)
            if (c == '\n') {
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                               start)
                         .count();
                break;
            }
    }
    close(in[1]);
    close(out[0]);
    if (rc == 0) waitpid(pid, nullptr, 0);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

void printStartFigures(int repeats) {
    const std::vector<std::string> client = {
        "--headless", "--automation", "--settings-dir", "/tmp/okey_bench_settings", "--port", "1"};
    std::vector<double> okey, bare;
    // Taken in turn, so both see the same load and the same warm file cache.
    for (int i = 0; i < repeats + 1; ++i) {
        const double a = firstAnswerMs(OKEY_CLIENT_EXE, client, assetDirectory());
        const double b = firstAnswerMs(OKEY_BARE_SDL_EXE, {}, assetDirectory());
        if (i == 0) continue;  // the first start of each fills the file cache
        okey.push_back(a);
        bare.push_back(b);
    }
    const double o = median(okey), b = median(bare);
    std::printf(
        "start to first automation answer (after the first frame): client %.1f ms, a bare SDL2 "
        "program %.1f ms (median of %d each, in turn), ratio %.1f (goal <= 3)\n",
        o, b, repeats, b > 0 ? o / b : 0);
}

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
