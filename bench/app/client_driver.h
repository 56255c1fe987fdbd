#pragma once

#include <sys/types.h>

#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <string>

#include "tests/app/client_process.h"

namespace okey::e2e {
class ServerProcess;
}

namespace okey::bench {

// The built client as a program, headless, driven through its automation channel as a person
// would use it, against a running server. The benchmarks measure it from outside, as a user's
// system monitor would.
class BenchClient {
  public:
    BenchClient(const e2e::ServerProcess& server, const std::string& name);
    ~BenchClient();
    BenchClient(const BenchClient&) = delete;
    BenchClient& operator=(const BenchClient&) = delete;

    testing::ClientProcess& process() { return *m_process; }
    pid_t pid() const { return m_process->pid(); }

    // One command's answer; an empty object when none came or it was not JSON.
    boost::json::object answer(const std::string& line, double seconds = 30);
    // The dumped node at `path`, or an empty object.
    boost::json::object node(const std::string& path);
    bool shown(const std::string& path);
    // The node's effective alpha; -1 when it is not there.
    double alpha(const std::string& path);
    // Asks again and again (each ask is answered in a frame of the client) until `ready` holds.
    bool waitFor(const std::function<bool()>& ready, double seconds = 60);

    // From the login screen to the lobby, fully faded in, as a guest.
    bool logInAsGuest();
    // From the lobby to a table of its own, with the create panel's defaults.
    bool openTable();
    // Frames drawn since the start, read at the end of the client's next frame.
    long long framesDrawn();
    // The seat whose turn ring shows (1..4), 0 when none; `own` gets the own seat.
    int turnSeat(int* own = nullptr);

    void quit();

  private:
    std::string m_settings;
    std::string m_profileName;
    std::unique_ptr<testing::ClientProcess> m_process;
};

// CPU seconds (user and system, all threads) the process has used so far; -1 when it is gone.
double cpuSecondsOf(pid_t pid);
// A line of /proc/PID/status in kB ("VmRSS", "VmHWM"); -1 when absent.
long statusKb(pid_t pid, const char* field);
// The machine's one-minute load average.
double loadAverage();

}  // namespace okey::bench
