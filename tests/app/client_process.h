#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/e2e/patience.h"

namespace okey::testing {

// The built client started as a child process, with pipes on its standard input and output.
class ClientProcess {
  public:
    // `env` entries ("NAME=value") are added to this process's environment; with `stderrFile`
    // the client's own log is added to the end of that file instead of going into the test's
    // output.
    explicit ClientProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& env = {},
                           const std::string& stderrFile = {});
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Sends one command and returns the answer line ("" after the timeout, or at once when the
    // client has gone).
    std::string command(const std::string& line, double timeoutSeconds = e2e::kPatienceSeconds);
    void send(const std::string& line);
    std::string readLine(double timeoutSeconds = e2e::kPatienceSeconds);
    // Waits for the exit (kills after the timeout); the exit code, or -1 when killed.
    int wait(double timeoutSeconds = e2e::kPatienceSeconds);
    void closeInput();
    // Ends the client at once (SIGKILL), as a failed test does with what it started.
    void kill();
    bool exited() const { return m_exited; }
    // False once the client has ended, however it ended; never waits.
    bool running();
    int exitCode() const { return m_exitCode; }
    // The process id, for reading its CPU time and memory under /proc.
    pid_t pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    bool m_exited = false;
    int m_exitCode = -1;
};

std::string clientExecutable();
// A fresh, empty folder under the temporary directory.
std::string freshTempDir(const std::string& name);

}  // namespace okey::testing
