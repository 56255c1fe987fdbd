#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace okey::e2e {

// Starts okey-server as a process in a fresh data folder and learns its port from the line it
// prints once it listens. Stops it when it goes out of scope.
class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> extraArgs, std::string name = "e2e") {
        m_dataDir = std::filesystem::temp_directory_path() /
                    ("okey-server-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dataDir);
        std::filesystem::create_directories(m_dataDir);
        std::vector<std::string> args = {OKEY_BINARY_DIR "/server/okey-server", "--port", "0",
                                         "--data-dir", m_dataDir.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        m_output = ::fdopen(out[0], "r");
        char line[512];
        while (std::fgets(line, sizeof line, m_output)) {
            const std::string text(line);
            const auto at = text.find("listening on wss://127.0.0.1:");
            if (at != std::string::npos) {
                m_port = static_cast<uint16_t>(std::stoi(text.substr(at + 29)));
                return;
            }
        }
        throw std::runtime_error("okey-server did not start");
    }

    ~ServerProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_output) std::fclose(m_output);
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    uint16_t port() const { return m_port; }
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    bool running() const {
        int status = 0;
        return ::waitpid(m_pid, &status, WNOHANG) == 0;
    }

  private:
    std::filesystem::path m_dataDir;
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
    uint16_t m_port = 0;
};

}  // namespace okey::e2e
