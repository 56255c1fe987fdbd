/*
 * Runs the client as a child process with its standard input and output on pipes. The constructor
 * starts it, command writes one line and reads one back, and output beyond that line waits in
 * m_buffer for the next read. A child can be reaped only once, so whichever of wait and running
 * sees the exit first stores it in m_exited and m_exitCode for all later calls.
 */
#include "client_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace okey::testing {

std::string clientExecutable() {
    return OKEY_CLIENT_EXE;
}

std::string freshTempDir(const std::string& name) {
    // The process id keeps test programs that run at the same time apart; a second call with the
    // same name in one process empties the folder again.
    auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

ClientProcess::ClientProcess(const std::vector<std::string>& args,
                             const std::vector<std::string>& env, const std::string& stderrFile) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child must not keep the parent's ends: with in[1] still open in it, its own input would
    // never end after closeInput.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (!stderrFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<std::string> all{clientExecutable()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which therefore has to be complete by now and
    // live until the spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = env;
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);  // the first of a name wins
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    int rc = posix_spawn(&m_pid, all[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. If it kept out[1], readLine would not see the end of
    // the output when the client exits.
    close(in[0]);
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + all[0]);
    m_in = in[1];
    m_out = out[0];
    // Writing to a client that has ended now fails with an error instead of killing the test
    // program. This holds for the whole process.
    signal(SIGPIPE, SIG_IGN);
}

ClientProcess::~ClientProcess() {
    // The input ends before the wait, which kills the client if it is still running after 5
    // seconds.
    closeInput();
    if (!m_exited) wait(5);
    if (m_out >= 0) close(m_out);
}

void ClientProcess::send(const std::string& line) {
    std::string l = line + "\n";
    // A failed write is ignored here; the caller notices it by the missing reply.
    if (m_in >= 0) (void)!write(m_in, l.data(), l.size());
}

void ClientProcess::closeInput() {
    if (m_in >= 0) close(m_in);
    m_in = -1;
}

std::string ClientProcess::readLine(double timeoutSeconds) {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        // Buffered text is looked at first, since one read may have brought several lines.
        if (auto nl = m_buffer.find('\n'); nl != std::string::npos) {
            std::string line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // An empty result stands for a time-out, the end of the output or an empty line alike.
        if (left.count() <= 0) return {};
        pollfd p{m_out, POLLIN, 0};
        // Nothing to read or an interrupted poll: the loop goes round and the deadline decides.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[65536];
        ssize_t n = read(m_out, buf, sizeof buf);
        if (n <= 0) return {};
        m_buffer.append(buf, static_cast<size_t>(n));
    }
}

std::string ClientProcess::command(const std::string& line, double timeoutSeconds) {
    send(line);
    return readLine(timeoutSeconds);
}

void ClientProcess::kill() {
    if (m_exited) return;
    ::kill(m_pid, SIGKILL);
    // Reaps the killed child and records its exit.
    wait(5);
}

bool ClientProcess::running() {
    if (m_exited) return false;
    int status = 0;
    // 0 means still running; otherwise this call has reaped the child, so its status must be
    // stored now.
    if (waitpid(m_pid, &status, WNOHANG) == 0) return true;
    m_exited = true;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

int ClientProcess::wait(double timeoutSeconds) {
    if (m_exited) return m_exitCode;
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        // Past the deadline the client is killed and reaped, and -1 is returned, the same value as
        // for a client ended by a signal.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_exited = true;
            return m_exitCode = -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_exited = true;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_exitCode;
}

}  // namespace okey::testing
