/*
 * Runs the credential store against a real keyring on a private bus, and skips when the needed
 * programs are not installed. Child starts each daemon with pipes on its input and output and
 * stops it when the object goes out of scope. The order in the test is fixed: the bus starts first
 * and prints its address, the environment then points to it, and the keyring started next inherits
 * that environment. The store connects last.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings/make_credential_store.h"
#include "platform/settings/secret_service_credential_store.h"
#include "tests/platform/settings/temp_folder.h"

namespace okey {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

// Looks through the folders of PATH in order and reports whether a file of this name is there; it
// does not check that the file can be run.
bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto folder = std::filesystem::path(std::string(rest.substr(0, colon)));
        std::error_code ec;
        // The form with an error code does not throw, so a folder that cannot be examined just
        // counts as no match.
        if (std::filesystem::exists(folder / program, ec)) return true;
        // The last entry has no colon after it. Adding 1 to npos would wrap to 0 and read the same
        // entry again without end, so the rest is emptied instead.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

// A program started for one test and stopped, by its own pid, when the test ends.
class Child {
  public:
    // If a pipe cannot be made, the constructor returns with both members at -1, and the
    // destructor then has nothing to stop or close.
    Child(std::vector<std::string> argv, const std::string& input = {}) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            // The daemons complain about fd limits and the like: noise for a test log.
            if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, 2);
            ::close(in[1]);
            ::close(out[0]);
            // execvp wants writable pointers ending in a null. They point into argv, which is this
            // object's own copy and lives until the program is replaced.
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The input is written whole and its pipe end is closed right after, so the program sees
        // the end of its input and does not wait for more.
        if (!input.empty()) [[maybe_unused]]
            auto written = ::write(in[1], input.data(), input.size());
        ::close(in[1]);
        m_output = out[0];
    }
    ~Child() {
        // The check matters because kill with -1 would signal every process the user may signal.
        // Waiting afterwards reaps the child, so it is gone before the next object is torn down.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0) ::close(m_output);
    }
    // Two copies would both stop the same pid and close the same descriptor.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits for a line break or for the output to end, so a program that could not be started
    // gives an empty line. Reading byte by byte leaves later output in the pipe.
    std::string readLine() {
        std::string line;
        char c = 0;
        while (::read(m_output, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

  private:
    pid_t m_pid = -1;
    int m_output = -1;
};

// The real keyring on a private session bus: the path the desktop client takes.
TEST(SecretServiceCredentialStore, StoresInAnUnlockedKeyring) {
    if (!onPath("dbus-daemon") || !onPath("gnome-keyring-daemon")) {
        GTEST_SKIP() << "needs dbus-daemon and gnome-keyring-daemon";
    }
    TempFolder temp;
    Child bus({"dbus-daemon", "--session", "--nofork", "--print-address=1"});
    // Waiting for this line also ensures that the bus is up before anything tries to use it.
    const std::string address = bus.readLine();
    ASSERT_FALSE(address.empty());
    ScopedEnv busAddress("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    // Keeps the keyring's own files inside the temporary folder, away from the user's real
    // keyring.
    ScopedEnv keyringData("XDG_DATA_HOME", temp.path().c_str());
    Child keyring({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                  "test-password");

    std::unique_ptr<SecretServiceCredentialStore> store;
    // The keyring needs time to appear on the bus. Fifty tries of up to 500 ms, with 100 ms
    // between them, give it about 30 seconds at most.
    for (int attempt = 0; attempt < 50 && !store; ++attempt) {
        store = SecretServiceCredentialStore::connect(std::chrono::milliseconds(500));
        if (!store) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(store) << "the keyring never answered";
    EXPECT_EQ(store->get("s_token"), std::nullopt);
    store->set("s_token", "EAAB token ğüş");
    EXPECT_EQ(store->get("s_token"), "EAAB token ğüş");
    // With a working bus the factory has to prefer the keyring, and the last check confirms that
    // the fallback folder was not even created.
    EXPECT_EQ(makeCredentialStore({.fileFolder = temp.path() / "file"})->kind(), "Secret Service");
    store->remove("s_token");
    EXPECT_EQ(store->get("s_token"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "file"));
}

}  // namespace
}  // namespace okey
