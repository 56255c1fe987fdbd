#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/patience.h"

namespace okey::cluster_test {

// A scratch folder of the test's own, gone at its end.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name) {
        m_path = std::filesystem::temp_directory_path() /
                 ("okey-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// One engine (redis, postgresql, haproxy) run by scripts/engine.sh in a folder, as the project
// runs them: started on construction, which returns once the engine answers; stopped at the
// end, and by the script itself should this test die first.
class EngineProcess {
  public:
    EngineProcess(const std::string& engine, const std::filesystem::path& dir,
                  std::vector<std::string> flags = {}) {
        m_log = dir.string() + "." + engine + ".out";
        std::vector<std::string> args = {"/bin/bash", OKEY_SOURCE_DIR "/scripts/engine.sh", engine,
                                         dir.string()};
        args.insert(args.end(), flags.begin(), flags.end());
        m_pid = ::fork();
        if (m_pid < 0) throw std::runtime_error("fork");
        if (m_pid == 0) {
            // The script traps this and stops its engine.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            FILE* log = std::fopen(m_log.c_str(), "w");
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
        const std::string ready = engine + " ready ";
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(e2e::kPatienceSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = output();
            const auto at = text.find(ready);
            if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                m_address = text.substr(at + ready.size(), text.find('\n', at) - at - ready.size());
                return;
            }
            if (!running()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::string why = output();
        stop();
        throw std::runtime_error(engine + " did not start:\n" + why);
    }
    ~EngineProcess() { stop(); }
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // What the engine's ready line said: redis://..., postgresql://..., wss://...
    const std::string& address() const { return m_address; }
    // The port at the address's end (before any path or query).
    uint16_t port() const {
        const auto colon = m_address.rfind(':');
        return static_cast<uint16_t>(std::stoi(m_address.substr(colon + 1)));
    }
    std::string output() const {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool running() const {
        if (m_stopped) return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == 0) return true;
        m_stopped = true;
        return false;
    }
    // SIGTERM to the script, which stops its engine before it ends.
    void stop() {
        if (m_stopped || m_pid <= 0) return;
        m_stopped = true;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

  private:
    std::string m_log;
    std::string m_address;
    pid_t m_pid = -1;
    mutable bool m_stopped = false;
};

}  // namespace okey::cluster_test
