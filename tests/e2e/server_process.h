#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/patience.h"

namespace okey::e2e {

inline std::string serverExecutable() {
#ifdef OKEY_SERVER_EXE
    return OKEY_SERVER_EXE;
#else
    return OKEY_BINARY_DIR "/server/okey-server";
#endif
}

// Starts okey-server as a process in a fresh data folder and learns its port from the line it
// prints once it listens. Its output goes to a log file (a pipe nobody reads would fill up and
// stall a long game), which the owner can print when a test fails. Stops the server when it goes
// out of scope: SIGTERM, and SIGKILL when it does not end within a few seconds.
class ServerProcess {
  public:
    struct Setup {
        std::vector<std::string> args;  // flags beyond --port 0 and --data-dir
        std::string name = "e2e";       // part of the data folder's name
        std::string settingsJson;       // written to DATA/settings.json before the start if set
        // Asked at the stop; true prints the server's log to stderr (a test passes its failure).
        std::function<bool()> printLogAtStop;
    };

    explicit ServerProcess(std::vector<std::string> extraArgs, std::string name = "e2e")
        : ServerProcess(Setup{std::move(extraArgs), std::move(name), {}, {}}) {}

    explicit ServerProcess(Setup setup) : m_printLogAtStop(std::move(setup.printLogAtStop)) {
        m_dataDir = std::filesystem::temp_directory_path() /
                    ("okey-server-" + setup.name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dataDir);
        std::filesystem::create_directories(m_dataDir);
        if (!setup.settingsJson.empty())
            std::ofstream(m_dataDir / "settings.json") << setup.settingsJson;
        m_logFile = m_dataDir.string() + ".log";
        std::vector<std::string> args = {serverExecutable(), "--port", "0", "--data-dir",
                                         m_dataDir.string()};
        args.insert(args.end(), setup.args.begin(), setup.args.end());
        m_pid = ::fork();
        if (m_pid < 0) throw std::runtime_error("fork");
        if (m_pid == 0) {
            // A test that dies (a crash, a timeout's kill) takes its server with it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            FILE* log = std::fopen(m_logFile.c_str(), "w");
            if (log) {
                ::dup2(::fileno(log), STDOUT_FILENO);
                ::dup2(::fileno(log), STDERR_FILENO);
            }
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // A busy machine may take long to make the first certificates; a server that cannot
        // start ends, and that ends the wait.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatienceSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = log();
            const auto at = text.find("listening on wss://127.0.0.1:");
            if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                m_port = static_cast<uint16_t>(std::stoi(text.substr(at + 29)));
                return;
            }
            if (!running()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::string why = log();
        stop();
        std::filesystem::remove(m_logFile);
        throw std::runtime_error("okey-server did not start:\n" + why);
    }

    ~ServerProcess() {
        stop();
        if (m_printLogAtStop && m_printLogAtStop())
            std::cerr << "---- okey-server log ----\n" << log() << "---- end of log ----\n";
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
        std::filesystem::remove(m_logFile, ec);
    }

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    uint16_t port() const { return m_port; }
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    std::filesystem::path caFile() const { return m_dataDir / "ca.pem"; }
    bool running() const {
        if (m_stopped) return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == 0) return true;
        m_stopped = true;  // reaped: never signal that id again
        return false;
    }
    std::string log() const {
        std::ifstream in(m_logFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    void stop() {
        if (m_stopped || m_pid <= 0) return;
        m_stopped = true;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::filesystem::path m_dataDir;
    std::string m_logFile;
    std::function<bool()> m_printLogAtStop;
    pid_t m_pid = -1;
    uint16_t m_port = 0;
    mutable bool m_stopped = false;
};

}  // namespace okey::e2e
