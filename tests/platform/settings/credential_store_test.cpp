/*
 * Checks where secrets are kept and who can read them, using real files, modes and owners in a
 * temporary folder. A test typically writes through one store object and reads through a fresh
 * one, so the value must have come from disk. The later tests cover the choice of a store when no
 * usable session bus exists, and the default folders taken from the environment. Environment
 * changes are scoped objects, so their lifetime decides which variables a call sees.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>

#include "platform/settings/file_credential_store.h"
#include "platform/settings/file_key_value_store.h"
#include "platform/settings/make_credential_store.h"
#include "platform/settings/user_folders.h"
#include "tests/platform/settings/temp_folder.h"

namespace okey {
namespace {

using testing::fileNamesIn;
using testing::modeOf;
using testing::readWholeFile;
using testing::ScopedEnv;
using testing::TempFolder;

// The store creates the secret folder itself here, and so closes it to everyone but the owner. The
// folder must hold a single file, which shows that writing leaves no temporary copy of the secret
// behind.
TEST(FileCredentialStore, SecretIsOwnerOnlyAndApartFromTheSettings) {
    TempFolder temp;
    const auto settingsFolder = temp.path() / "config" / "okey";
    const auto secretFolder = temp.path() / "data" / "okey";
    FileKeyValueStore settings(settingsFolder);
    settings.set("s_deviceid", "device-1");
    FileCredentialStore credentials(secretFolder);
    credentials.set("s_token", "EAAB-secret-token");

    EXPECT_EQ(modeOf(secretFolder), 0700u);
    EXPECT_EQ(modeOf(credentials.file()), 0600u);
    EXPECT_EQ(fileNamesIn(secretFolder), std::vector<std::string>{"credentials"});
    EXPECT_EQ(readWholeFile(settings.file()).find("EAAB-secret-token"), std::string::npos);
    EXPECT_EQ(FileCredentialStore(secretFolder).get("s_token"), "EAAB-secret-token");
}

TEST(FileCredentialStore, RemoveAndReload) {
    TempFolder temp;
    FileCredentialStore store(temp.path());
    EXPECT_EQ(store.get("s_token"), std::nullopt);
    // The line break and the quotes would upset a careless file format; the other key shows that
    // the file still reads well afterwards.
    store.set("s_token", "one\n\"two\"");
    store.set("other", "x");
    store.remove("s_token");
    FileCredentialStore reloaded(temp.path());
    EXPECT_EQ(reloaded.get("s_token"), std::nullopt);
    EXPECT_EQ(reloaded.get("other"), "x");
}

// The folder exists before the store does, so its mode is left as it was, unlike a folder the
// store creates. The file's own mode is what protects the secret.
TEST(FileCredentialStore, AFolderNamedByThePlayerKeepsItsModeButTheFileIsPrivate) {
    TempFolder temp;
    ::chmod(temp.path().c_str(), 0755);
    FileCredentialStore(temp.path()).set("s_token", "t");
    EXPECT_EQ(modeOf(temp.path()), 0755u);
    EXPECT_EQ(modeOf(temp.path() / "credentials"), 0600u);
}

// Reading also repairs: the value is still returned, and the file is back to 0600 afterwards.
TEST(FileCredentialStore, AFileOpenToOthersIsClosedAgainWhenRead) {
    TempFolder temp;
    FileCredentialStore(temp.path()).set("s_token", "t");
    ::chmod((temp.path() / "credentials").c_str(), 0644);
    EXPECT_EQ(FileCredentialStore(temp.path()).get("s_token"), "t");
    EXPECT_EQ(modeOf(temp.path() / "credentials"), 0600u);
}

TEST(FileCredentialStore, AFileOfAnotherUserIsNotTrusted) {
    // Giving a file to another user needs root, so the test is skipped for everyone else.
    if (::geteuid() != 0) GTEST_SKIP() << "needs to give a file away";
    TempFolder temp;
    FileCredentialStore(temp.path()).set("s_token", "planted");
    ASSERT_EQ(::chown((temp.path() / "credentials").c_str(), 65534, 65534), 0);
    EXPECT_EQ(FileCredentialStore(temp.path()).get("s_token"), std::nullopt);
}

// The link's target is a regular private file of the same user, written by another store, so the
// link itself is the one reason to refuse it.
TEST(FileCredentialStore, ASymbolicLinkIsNotFollowed) {
    TempFolder temp;
    const auto elsewhere = temp.path() / "elsewhere";
    FileCredentialStore(elsewhere).set("s_token", "t");
    std::filesystem::create_symlink(elsewhere / "credentials", temp.path() / "credentials");
    EXPECT_EQ(FileCredentialStore(temp.path()).get("s_token"), std::nullopt);
}

TEST(MakeCredentialStore, FallsBackToTheFileWithoutASessionBus) {
    TempFolder temp;
    // Both variables matter, since a session bus can also be found through a socket in the runtime
    // folder.
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    const auto store = makeCredentialStore({.fileFolder = temp.path()});
    EXPECT_EQ(store->kind(), "file");
    store->set("s_token", "t");
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "credentials"));
}

// The worst bus: it takes the connection and never says a word. The probe must give up.
TEST(MakeCredentialStore, DoesNotHangOnABusThatNeverAnswers) {
    TempFolder temp;
    const auto socketPath = temp.path() / "bus";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Fills the fixed array within its bounds and ends it with a null, as a socket path needs.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes a connection from this queue without any accept call, so a client
    // connects and then waits for a reply that does not come.
    ASSERT_EQ(::listen(listener, 4), 0);
    ScopedEnv silentBus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socketPath.string()).c_str());

    // The short timeout keeps the test quick; without a limit the probe would wait for as long as
    // the socket stays open.
    const auto store = makeCredentialStore(
        {.fileFolder = temp.path() / "data", .probeTimeout = std::chrono::milliseconds(200)});
    EXPECT_EQ(store->kind(), "file");
    ::close(listener);
}

TEST(UserFolders, FollowTheXdgVariables) {
    ScopedEnv home("HOME", "/home/ayse");
    {
        // The inner block limits these two settings, so that the cases below start without them.
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        ScopedEnv data("XDG_DATA_HOME", "/dat");
        EXPECT_EQ(defaultSettingsFolder(), "/cfg/okey");
        EXPECT_EQ(defaultDataFolder(), "/dat/okey");
    }
    // A relative path does not count, so the settings folder falls back to the one under HOME,
    // just as the data folder does when its variable is missing.
    ScopedEnv relativeConfig("XDG_CONFIG_HOME", "relative/cfg");
    ScopedEnv noData("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(defaultSettingsFolder(), "/home/ayse/.config/okey");
    EXPECT_EQ(defaultDataFolder(), "/home/ayse/.local/share/okey");
}

}  // namespace
}  // namespace okey
